/*
 * Tests SList, a singly linked list holding values by copy. It has pushes and pops at both ends,
 * indexed and key-based insert and remove, and an Iterator that starts at the head it sees when
 * made. Contents flattens a list through the Iterator, and Build heap-allocates a list of
 * pointers. Pointer lists use the fields of Things, so equal values mean the same address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kit/SList.h"

namespace Vorn {
namespace {

// Distinct addresses to keep in pointer lists.
struct Things {
    // Each field has its own address; the values themselves are never read.
    int a = 0, b = 0, c = 0, d = 0, v = 0;
};

template <typename T>
std::vector<T> Contents(const SList<T>& list)
{
    std::vector<T> out;
    // Checked first, because the do-while reads Get before its first Next.
    if (list.IsEmpty())
        return out;
    typename SList<T>::Iterator it(list);
    do
        out.push_back(it.Get());
    while (it.Next());
    return out;
}

SList<int*>* Build(const std::vector<int*>& values)
{
    auto* list = new SList<int*>;
    for (int* value : values)
        list->PushBack(value);
    return list;
}

TEST(SList, NewListIsEmptyAndRefusesRemovals)
{
    SList<int*> list;
    // A sentinel that is only compared, never dereferenced, to show that a refused pop leaves its
    // out argument untouched.
    int* out = reinterpret_cast<int*>(0x1);
    int x = 0;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.PopFront(&out));
    EXPECT_FALSE(list.RemoveFront());
    EXPECT_FALSE(list.PopBack(&out));
    EXPECT_FALSE(list.Remove(&x));
    EXPECT_FALSE(list.RemoveAt(0));
    EXPECT_EQ(out, reinterpret_cast<int*>(0x1)) << "a refused pop leaves its out argument alone";
    EXPECT_EQ(list.Front(), nullptr);
}

TEST(SList, IteratorWalksInOrderRunsOffTheEndAndResets)
{
    SList<int> list;
    for (int v : {1, 2, 3})
        list.PushBack(v);
    SList<int>::Iterator it(list);
    std::vector<std::pair<int, int>> seen;
    do
        seen.emplace_back(it.Get(), it.Index());
    while (it.Next());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}}));
    // After running off the end, current is null and Index equals the count, 3.
    EXPECT_EQ(it.current, nullptr);
    EXPECT_EQ(it.Index(), 3);
    EXPECT_FALSE(it.Next()) << "an exhausted iterator stays put";
    EXPECT_EQ(it.Index(), 3);
    it.Reset();
    EXPECT_EQ(it.Get(), 1);
    EXPECT_EQ(it.Index(), 0);
}

TEST(SList, IteratorOnEmptyListNeverMoves)
{
    SList<int> list;
    SList<int>::Iterator fromList(list);
    // A default-made iterator behaves like one over an empty list.
    SList<int>::Iterator blank;
    for (SList<int>::Iterator* it : {&fromList, &blank}) {
        EXPECT_FALSE(it->Next());
        EXPECT_EQ(it->Index(), 0);
    }
}

TEST(SList, IteratorResetReturnsToTheHeadOfItsMaking)
{
    SList<int> list;
    list.PushBack(2);
    list.PushBack(3);
    SList<int>::Iterator it(list);
    // The node pushed in front comes after the iterator was made, so Reset returns to the node
    // holding 2, not to the new head.
    list.PushFront(1);
    it.Next();
    it.Reset();
    EXPECT_EQ(it.Get(), 2);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));
}

TEST(SList, InsertAtPlacesTheValueAtItsIndex)
{
    Things t;
    struct Case {
        std::string name;
        std::vector<int*> before;
        int index;
        bool accepted;
        std::vector<int*> after;
    };
    // An index at or past the count appends, so 7 on a two-item list puts the value last. Only a
    // negative index is refused.
    const std::vector<Case> cases = {
        {"front of empty", {}, 0, true, {&t.v}},
        {"front", {&t.a, &t.b}, 0, true, {&t.v, &t.a, &t.b}},
        {"middle", {&t.a, &t.b}, 1, true, {&t.a, &t.v, &t.b}},
        {"at count appends", {&t.a, &t.b}, 2, true, {&t.a, &t.b, &t.v}},
        {"past count appends", {&t.a, &t.b}, 7, true, {&t.a, &t.b, &t.v}},
        {"past count on empty", {}, 5, true, {&t.v}},
        {"negative refused", {&t.a, &t.b}, -1, false, {&t.a, &t.b}},
    };
    for (const Case& c : cases) {
        SList<int*>* list = Build(c.before);
        EXPECT_EQ(list->InsertAt(&t.v, c.index), c.accepted) << c.name;
        EXPECT_EQ(Contents(*list), c.after) << c.name;
        EXPECT_EQ(list->Count(), static_cast<int>(c.after.size())) << c.name;
        delete list;
    }
}

TEST(SList, RemoveAtAndFindNodeRefuseIndexesOutsideTheList)
{
    Things t;
    struct Case {
        int index;
        bool accepted;
        std::vector<int*> after;
    };
    const std::vector<Case> cases = {
        {0, true, {&t.b, &t.c}},
        {1, true, {&t.a, &t.c}},
        {2, true, {&t.a, &t.b}},
        {3, false, {&t.a, &t.b, &t.c}},
        {-1, false, {&t.a, &t.b, &t.c}},
    };
    for (const Case& c : cases) {
        SList<int*>* list = Build({&t.a, &t.b, &t.c});
        // FindNode writes the node at the index and the node before it; the node before is null
        // only at index 0.
        SList<int*>::Node* node = nullptr;
        SList<int*>::Node* before = nullptr;
        EXPECT_EQ(list->FindNode(c.index, &node, &before), c.accepted) << c.index;
        if (c.accepted) {
            EXPECT_EQ(before == nullptr, c.index == 0) << c.index;
            EXPECT_EQ(node->value, list->GetAt(c.index)) << c.index;
        }
        EXPECT_EQ(list->RemoveAt(c.index), c.accepted) << c.index;
        EXPECT_EQ(Contents(*list), c.after) << c.index;
        delete list;
    }
}

// Out of range, GetAt gives the default value, nullptr for pointers and 0 for int, rather than
// walking off the list.
TEST(SList, GetAtOutsideTheListGivesNoValueInsteadOfWalkingOff)
{
    Things t;
    SList<int*>* list = Build({&t.a, &t.b});
    for (int index : {-5, -1, 2, 3, 1000})
        EXPECT_EQ(list->GetAt(index), nullptr) << index;
    EXPECT_EQ(list->GetAt(1), &t.b);
    delete list;

    SList<int> empty;
    EXPECT_EQ(empty.GetAt(0), 0);
}

TEST(SList, PopBackTakesTheTail)
{
    Things t;
    SList<int*>* one = Build({&t.a});
    int* out = nullptr;
    EXPECT_TRUE(one->PopBack(&out));
    EXPECT_EQ(out, &t.a);
    EXPECT_TRUE(one->IsEmpty());
    // After the only node is popped, the head is null and a later PushBack starts a new one-item
    // list, so the tail was reset too.
    EXPECT_EQ(one->Front(), nullptr);
    SList<int*>::Iterator afterwards(*one);
    EXPECT_EQ(afterwards.current, nullptr) << "the head is null again";
    one->PushBack(&t.b);
    EXPECT_EQ(Contents(*one), (std::vector<int*>{&t.b}));
    delete one;

    SList<int*>* three = Build({&t.a, &t.b, &t.c});
    EXPECT_TRUE(three->PopBack(&out));
    EXPECT_EQ(out, &t.c);
    EXPECT_EQ(Contents(*three), (std::vector<int*>{&t.a, &t.b}));
    three->PushBack(&t.d);
    EXPECT_EQ(Contents(*three), (std::vector<int*>{&t.a, &t.b, &t.d})) << "the new tail ends the list";
    delete three;
}

TEST(SList, PopFrontAndRemoveFrontTakeTheHead)
{
    Things t;
    SList<int*>* list = Build({&t.a, &t.b});
    int* out = nullptr;
    EXPECT_TRUE(list->PopFront(&out));
    EXPECT_EQ(out, &t.a);
    EXPECT_EQ(list->Front(), &t.b);
    EXPECT_TRUE(list->RemoveFront());
    EXPECT_TRUE(list->IsEmpty());
    delete list;
}

TEST(SList, InsertBeforeTheFirstNodeHoldingTheKey)
{
    Things t;
    struct Case {
        std::string name;
        int* key;
        int* value;
        bool accepted;
        std::vector<int*> after;
    };
    // The key is matched by value. A missing key, a null key and a null value are all refused and
    // leave the list unchanged.
    const std::vector<Case> cases = {
        {"key at head", &t.a, &t.v, true, {&t.v, &t.a, &t.b}},
        {"key later", &t.b, &t.v, true, {&t.a, &t.v, &t.b}},
        {"missing key", &t.c, &t.v, false, {&t.a, &t.b}},
        {"null key", nullptr, &t.v, false, {&t.a, &t.b}},
        {"null value", &t.a, nullptr, false, {&t.a, &t.b}},
    };
    for (const Case& c : cases) {
        SList<int*>* list = Build({&t.a, &t.b});
        EXPECT_EQ(list->InsertBefore(c.key, c.value), c.accepted) << c.name;
        EXPECT_EQ(Contents(*list), c.after) << c.name;
        EXPECT_EQ(list->Count(), static_cast<int>(c.after.size())) << c.name;
        delete list;
    }
    SList<int*> empty;
    EXPECT_FALSE(empty.InsertBefore(&t.a, &t.v));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(SList, RemoveTakesOnlyTheFirstNodeHoldingTheValue)
{
    Things t;
    // &t.a appears twice; only the first copy is removed.
    SList<int*>* list = Build({&t.a, &t.b, &t.a, &t.c});
    EXPECT_TRUE(list->Remove(&t.a));
    EXPECT_EQ(Contents(*list), (std::vector<int*>{&t.b, &t.a, &t.c}));
    EXPECT_TRUE(list->Remove(&t.c));
    EXPECT_EQ(Contents(*list), (std::vector<int*>{&t.b, &t.a}));
    EXPECT_FALSE(list->Remove(&t.d));
    EXPECT_EQ(list->Count(), 2);
    delete list;
}

TEST(SList, ClearEmptiesTheListAndItStaysUsable)
{
    SList<int> list;
    // Pushed at the front, so the list holds 4..0 before Clear.
    for (int v = 0; v < 5; ++v)
        list.PushFront(v);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.RemoveFront());
    list.PushBack(9);
    EXPECT_EQ(Contents(list), (std::vector<int>{9}));
}

// The schedules keep records of {int, float} and {int, float, int} by value, ordered by their float.
struct Event {
    int kind;
    float when;
    int extra;
    // A defaulted comparison lets whole records compare in the expectations.
    bool operator==(const Event&) const = default;
};

TEST(SList, RecordsAreCopiedInAndOut)
{
    SList<Event> schedule;
    Event event{1, 2.5f, 7};
    schedule.PushBack(event);
    event.when = 9.0f;  // the list holds its own copy
    schedule.PushFront({0, 1.0f, 3});
    // Index 2 equals the count after two pushes, so the record is appended after the record with
    // the same when.
    EXPECT_TRUE(schedule.InsertAt({2, 2.5f, 8}, 2));
    EXPECT_EQ(Contents(schedule), (std::vector<Event>{{0, 1.0f, 3}, {1, 2.5f, 7}, {2, 2.5f, 8}}));
    Event last{};
    EXPECT_TRUE(schedule.PopBack(&last));
    EXPECT_EQ(last, (Event{2, 2.5f, 8}));
}

}  // namespace
}  // namespace Vorn
