#pragma once
// The PC keyboard's codes as the program reads them: a character code, or
// 0 followed by the scan code of an extended key.
#include <cstdint>

namespace PcKey {
constexpr uint8_t CtrlA = 1;
constexpr uint8_t CtrlC = 3;
constexpr uint8_t CtrlD = 4;
constexpr uint8_t CtrlF = 6;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Enter = 13;
constexpr uint8_t CtrlS = 19;
constexpr uint8_t Escape = 27;
constexpr uint8_t CtrlBackspace = 127;
}  // namespace PcKey

// Menus read the scan code in place of a character, so that Up is 'H' and
// Page Down 'Q'.
namespace ScanCode {
constexpr uint8_t ShiftTab = 0x0F;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F;
constexpr uint8_t F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t Home = 'G';
constexpr uint8_t Up = 'H';
constexpr uint8_t PageUp = 'I';
constexpr uint8_t Left = 'K';
constexpr uint8_t Right = 'M';
constexpr uint8_t End = 'O';
constexpr uint8_t Down = 'P';
constexpr uint8_t PageDown = 'Q';
constexpr uint8_t Insert = 'R';
constexpr uint8_t Delete = 'S';
constexpr uint8_t F11 = 0x85, F12 = 0x86;
}  // namespace ScanCode
