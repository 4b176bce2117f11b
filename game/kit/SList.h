#pragma once
// The game's own singly linked list: values held by copy, one heap node each, no tail pointer.
// A list of pointers never deletes what they point to; its owner does.

#include <type_traits>

namespace Vorn {

template <typename T>
class SList {
public:
    struct Node {
        T value;
        Node* next;
    };

    // A plain record that callers copy freely. It remembers the head of the moment it was made,
    // so Reset returns there even after the list has grown at the front.
    class Iterator {
    public:
        Node* first = nullptr;
        Node* current = nullptr;
        int index = 0;

        Iterator() = default;
        explicit Iterator(const SList& list) : first(list.head), current(list.head), index(0) {}

        void Reset()
        {
            current = first;
            index = 0;
        }

        bool Next()
        {
            if (current == nullptr || first == nullptr)
                return false;
            current = current->next;
            ++index;
            return current != nullptr;
        }

        // A value-initialised T when the iterator stands on no node.
        T Get() const { return current != nullptr ? current->value : T{}; }
        int Index() const { return index; }
    };

    SList() = default;
    // Copying would leave two lists freeing the same nodes.
    SList(const SList&) = delete;
    SList& operator=(const SList&) = delete;
    ~SList() { Clear(); }

    void Clear()
    {
        Node* node = head;
        while (node != nullptr) {
            Node* const next = node->next;
            delete node;
            node = next;
        }
        head = nullptr;
        count = 0;
    }

    bool IsEmpty() const { return count == 0; }
    int Count() const { return count; }

    void PushBack(const T& value)
    {
        Node* const node = new Node{value, nullptr};
        if (head == nullptr)
            head = node;
        else
            Tail()->next = node;
        ++count;
    }

    void PushFront(const T& value)
    {
        head = new Node{value, head};
        ++count;
    }

    // The value gets the given index; an index at or past the end appends.
    bool InsertAt(const T& value, int index)
    {
        if (index < 0)
            return false;
        if (index == 0) {
            PushFront(value);
            return true;
        }
        if (index >= count) {
            PushBack(value);
            return true;
        }
        Node* atIndex = nullptr;
        Node* before = nullptr;
        FindNode(index, &atIndex, &before);
        before->next = new Node{value, atIndex};
        ++count;
        return true;
    }

    // The node at index and the one before it (null for the head); false outside the list.
    bool FindNode(int index, Node** node, Node** predecessor) const
    {
        if (index < 0 || index >= count)
            return false;
        Node* before = nullptr;
        Node* at = head;
        for (int step = 0; step < index; ++step) {
            before = at;
            at = at->next;
        }
        *node = at;
        *predecessor = before;
        return true;
    }

    // Inserts value just before the first node holding key. Null keys and values are refused for
    // pointer lists, where null means "no object".
    bool InsertBefore(const T& key, const T& value)
    {
        if (head == nullptr)
            return false;
        if constexpr (std::is_pointer_v<T>) {
            if (key == nullptr || value == nullptr)
                return false;
        }
        Node* before = nullptr;
        for (Node* node = head; node != nullptr; before = node, node = node->next) {
            if (node->value == key) {
                Node* const inserted = new Node{value, node};
                if (before == nullptr)
                    head = inserted;
                else
                    before->next = inserted;
                ++count;
                return true;
            }
        }
        return false;
    }

    bool PopFront(T* out)
    {
        if (count == 0)
            return false;
        *out = head->value;
        return RemoveFront();
    }

    bool RemoveFront()
    {
        if (count == 0)
            return false;
        Node* const old = head;
        head = old->next;
        delete old;
        --count;
        return true;
    }

    bool PopBack(T* out)
    {
        if (count == 0)
            return false;
        if (head->next == nullptr) {
            *out = head->value;
            delete head;
            head = nullptr;
            count = 0;
            return true;
        }
        Node* beforeTail = head;
        while (beforeTail->next->next != nullptr)
            beforeTail = beforeTail->next;
        *out = beforeTail->next->value;
        delete beforeTail->next;
        beforeTail->next = nullptr;
        --count;
        return true;
    }

    bool RemoveAt(int index)
    {
        Node* node = nullptr;
        Node* before = nullptr;
        if (!FindNode(index, &node, &before))
            return false;
        Unlink(node, before);
        return true;
    }

    // Removes only the first node holding the value.
    bool Remove(const T& value)
    {
        Node* before = nullptr;
        for (Node* node = head; node != nullptr; before = node, node = node->next) {
            if (node->value == value) {
                Unlink(node, before);
                return true;
            }
        }
        return false;
    }

    // A value-initialised T on an empty list.
    T Front() const { return head != nullptr ? head->value : T{}; }

    // A value-initialised T for an index outside the list, so a stale index never walks off the end.
    T GetAt(int index) const
    {
        Node* node = nullptr;
        Node* before = nullptr;
        if (!FindNode(index, &node, &before))
            return T{};
        return node->value;
    }

private:
    Node* head = nullptr;
    int count = 0;

    Node* Tail() const
    {
        Node* node = head;
        while (node->next != nullptr)
            node = node->next;
        return node;
    }

    void Unlink(Node* node, Node* before)
    {
        if (before == nullptr)
            head = node->next;
        else
            before->next = node->next;
        delete node;
        --count;
    }
};

}  // namespace Vorn
