#pragma once

// Window messages, virtual-key codes and mouse flags of the platform layer. The numbers are the
// ones the engine's input handling, demo files and key tables were written against, so they
// must not change.

#include <cstdint>

namespace Vorn::Platform {

class Window;

using WParam = uintptr_t;
using LParam = intptr_t;
using MsgResult = intptr_t;

struct Message {
    Window* window = nullptr;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

namespace Msg {
constexpr uint32_t Create = 0x0001;
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t Move = 0x0003;
constexpr uint32_t Size = 0x0005;
constexpr uint32_t Activate = 0x0006;
constexpr uint32_t Enable = 0x000A;
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t QueryOpen = 0x0013;
constexpr uint32_t EraseBackground = 0x0014;
constexpr uint32_t SysColorChange = 0x0015;
constexpr uint32_t EndSession = 0x0016;
constexpr uint32_t ActivateApp = 0x001C;
constexpr uint32_t SetCursor = 0x0020;
constexpr uint32_t DisplayChange = 0x007E;
constexpr uint32_t NcActivate = 0x0086;
constexpr uint32_t NcLButtonDown = 0x00A1;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t SysKeyDown = 0x0104;
constexpr uint32_t SysKeyUp = 0x0105;
constexpr uint32_t SysChar = 0x0106;
constexpr uint32_t SysCommand = 0x0112;
constexpr uint32_t Timer = 0x0113;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LButtonDown = 0x0201;
constexpr uint32_t LButtonUp = 0x0202;
constexpr uint32_t LButtonDblClk = 0x0203;
constexpr uint32_t RButtonDown = 0x0204;
constexpr uint32_t RButtonUp = 0x0205;
constexpr uint32_t RButtonDblClk = 0x0206;
constexpr uint32_t MButtonDown = 0x0207;
constexpr uint32_t MButtonUp = 0x0208;
constexpr uint32_t MouseWheel = 0x020A;
// Numbers handed out by RegisterMessage start here.
constexpr uint32_t FirstRegistered = 0xC000;
} // namespace Msg

// wParam of Msg::Size.
namespace SizeKind {
constexpr WParam Restored = 0;
constexpr WParam Minimised = 1;
constexpr WParam Maximised = 2;
} // namespace SizeKind

// wParam of Msg::SysCommand (low four bits are reserved and masked off by readers).
namespace SysCmd {
constexpr WParam Close = 0xF060;
constexpr WParam NextWindow = 0xF040;
constexpr WParam PrevWindow = 0xF050;
constexpr WParam ScreenSave = 0xF140;
constexpr WParam MonitorPower = 0xF170;
} // namespace SysCmd

// wParam bits of the mouse messages.
namespace MouseFlag {
constexpr WParam Left = 0x0001;
constexpr WParam Right = 0x0002;
constexpr WParam Shift = 0x0004;
constexpr WParam Control = 0x0008;
constexpr WParam Middle = 0x0010;
} // namespace MouseFlag

// Virtual-key codes: letters and digits are their upper-case ASCII codes.
namespace Key {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Snapshot = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Numpad0 = 0x60;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;
constexpr int F4 = 0x73;
constexpr int F12 = 0x7B;
} // namespace Key

// lParam packing of positions: signed 16-bit x in the low word, y in the high word.
constexpr LParam MakePointParam(int x, int y)
{
    return static_cast<LParam>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int PointParamX(LParam lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF); }
constexpr int PointParamY(LParam lParam) { return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF); }
// The wheel message carries its signed delta (120 per notch) in the high word of wParam.
constexpr WParam MakeWheelParam(int delta, WParam flags = 0)
{
    return (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | (flags & 0xFFFF);
}
constexpr int WheelParamDelta(WParam wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }

} // namespace Vorn::Platform
