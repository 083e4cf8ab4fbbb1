/*
 * Checks the three answers the key map gives about a key: the control button it holds, the
 * front-end command it gives and the key press the game is offered. The button goes by scancode
 * alone, the key's place on the keyboard; the other two also take the keycode and the modifiers.
 * The answers can overlap: Return holds button 7 and is also the game's "enter", and Esc is both a
 * command and a game key, so the caller has to decide which answer comes first.
 */
#include "platform/sdl/ControlKeyMap.h"

#include <gtest/gtest.h>

using namespace tav;
using Command = ControlKeyMap::Command;

// The number row runs down the left column and then down the right: 1 to 5 give buttons 2 to 6,
// and 6, 7, 8, 9, 0 give 0, 1, 9, 8, 7. So key 8, third in the right column, holds button 9. A key
// without a button gives -1.
TEST(ControlKeyMap, KeysHoldTheButtonsInScreenOrder) {
    struct Case {
        SDL_Scancode key;
        int button;
    };
    // Left column (top to bottom): buttons 2..6; right column: 0, 1, 9, 8, 7.
    const Case cases[] = {
        {SDL_SCANCODE_1, 2},      {SDL_SCANCODE_5, 6},          {SDL_SCANCODE_6, 0},
        {SDL_SCANCODE_7, 1},      {SDL_SCANCODE_8, 9},          {SDL_SCANCODE_0, 7},
        {SDL_SCANCODE_KP_1, 2},   {SDL_SCANCODE_KP_6, 0},       {SDL_SCANCODE_KP_0, 7},
        {SDL_SCANCODE_SPACE, 7},  {SDL_SCANCODE_RETURN, 7},     {SDL_SCANCODE_KP_ENTER, 7},
        {SDL_SCANCODE_A, -1},     {SDL_SCANCODE_M, -1},         {SDL_SCANCODE_F1, -1},
        {SDL_SCANCODE_MINUS, -1}, {SDL_SCANCODE_KP_PERIOD, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlKeyMap::buttonForKey(c.key), c.button) << SDL_GetScancodeName(c.key);

    // Every button 0..9 is reachable from the number row.
    bool reached[10] = {};
    // SDL numbers these scancodes in a row with 0 after 9, so the loop visits ten keys. Ten keys
    // reaching ten buttons also means that no two of them share one.
    for (int sc = SDL_SCANCODE_1; sc <= SDL_SCANCODE_0; ++sc) {
        int b = ControlKeyMap::buttonForKey(static_cast<SDL_Scancode>(sc));
        // An assertion that stops the test, since -1 would index before the array.
        ASSERT_GE(b, 0);
        reached[b] = true;
    }
    for (bool r : reached) EXPECT_TRUE(r);
}

// Return needs Alt, left or right, to be a command. Shift does not stop M from muting, but Ctrl
// does.
TEST(ControlKeyMap, FrontEndKeys) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode key;
        Uint16 mod;
        Command command;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, Command::ToggleFullscreen},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, Command::ToggleFullscreen},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, Command::ToggleFullscreen},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Command::None},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Command::LeaveFullscreen},
        {SDL_SCANCODE_M, SDLK_m, KMOD_NONE, Command::ToggleMute},
        {SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT, Command::ToggleMute},
        {SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, Command::None},
        // M goes by the printed letter: on an AZERTY keyboard it sits where ";" is on QWERTY.
        {SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE, Command::ToggleMute},
        {SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, Command::None},
        {SDL_SCANCODE_7, SDLK_7, KMOD_NONE, Command::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlKeyMap::commandForKey(c.scancode, c.key, c.mod), c.command)
            << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
}

// Shift is not part of a letter's name: H with Shift is still "h". A sign typed with Shift has its
// own name, as "/" becomes "?".
TEST(ControlKeyMap, GameKeysByNameOrPrintedLetter) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode key;
        Uint16 mod;
        const char* name; // "" for none
    };
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, "left"},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, "down"},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "enter"},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, "enter"},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, "space"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "esc"},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, "f1"},
        {SDL_SCANCODE_H, SDLK_h, KMOD_NONE, "h"},
        {SDL_SCANCODE_H, SDLK_h, KMOD_RSHIFT, "h"},
        // An AZERTY keyboard: the letter printed on the key counts, not its place.
        {SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a"},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, "?"},
        // The desktop's own chords and the control buttons' keys are not the game's.
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, ""},
        {SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, ""},
        {SDL_SCANCODE_7, SDLK_7, KMOD_NONE, ""},
        {SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, ""},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlKeyMap::gameKey(c.scancode, c.key, c.mod).name(), c.name)
            << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    // The name is the same with and without Shift, so the flag is checked apart.
    EXPECT_TRUE(ControlKeyMap::gameKey(SDL_SCANCODE_H, SDLK_h, KMOD_LSHIFT).shift);
}
