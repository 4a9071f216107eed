// The SDL backend's events: keys, text, mouse and window events become queued window messages and key states.
#include "Platform/SdlBackend.h"
#include "Platform/WindowSystem.h"
#include "Platform/X11WindowEvents.h"

#include <SDL.h>

#include <cmath>

namespace platform::detail {

namespace {

// Virtual-key code of an SDL key: letters and digits by the key's symbol (the keyboard layout's letter), every
// other key by its position.
int VirtualKey(const SDL_Keysym &key) {
    // SDL's letter symbols are the lowercase ASCII codes in a row, while virtual-key codes are the
    // uppercase ones, so SDLK_c gives 'A' + 2 = 'C'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return '0' + (key.sym - SDLK_0);
    }
    // Reached when the layout puts neither a Latin letter nor a digit on the key, as with a
    // Cyrillic layout; the position then stands in, so the key still gets a code.
    SDL_Scancode sc = key.scancode;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return 'A' + (sc - SDL_SCANCODE_A);
    }
    // SDL numbers the digit row 1 to 9 and then 0, so only these nine run in step with the
    // characters; 0 is in the switch below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        return '1' + (sc - SDL_SCANCODE_1);
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    }
    // F13 does not follow F12 in SDL's scancodes, so the upper function keys need a range of their
    // own.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) {
        return VK_F13 + (sc - SDL_SCANCODE_F13);
    }
    // The keypad also runs 1 to 9 before 0: KP_3 gives VK_NUMPAD0 + 1 + 2, which is VK_NUMPAD3.
    // The state of Num Lock plays no part.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    }
    switch (sc) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    // Left and right modifiers stay apart here: Translate stores the key state under this code and
    // puts the result of GenericKey in the message.
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        // Zero means no virtual key; Translate then changes no key state and posts nothing.
        return 0;
    }
}

} // namespace

namespace {

// Gives 0 for a button without a virtual key, and Translate then ignores the event.
int MouseKey(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    case SDL_BUTTON_X1:
        return VK_XBUTTON1;
    case SDL_BUTTON_X2:
        return VK_XBUTTON2;
    default:
        return 0;
    }
}

// Turns one event into at most one posted message. Key and button states are set before the window
// is checked, so a release that matches no window still clears its key.
void Translate(const SDL_Event &e) {
    State &s = GetState();
    switch (e.type) {
    case SDL_SYSWMEVENT:
        // A window destroyed by another client is closed as if the user had asked.
        // Its SDL window is dropped: SDL would wait for the X server to map or unmap a window that no longer
        // exists. SDL keeps its record of the window until its video shuts down.
        if (HWND gone = DestroyedX11Window(e)) {
            WindowRecord *r = Find(gone);
            r->gone = true;
            // With no SDL window the record takes the headless path in SdlWindows, and Destroy
            // makes no SDL call when the posted close is carried out.
            r->sdl = nullptr;
            r->vulkan = false;
            Post(gone, WM_CLOSE, 0, 0);
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND w = FindBySdl(SDL_GetWindowFromID(e.key.windowID));
        int vk = VirtualKey(e.key.keysym);
        if (!vk) {
            return;
        }
        bool down = e.type == SDL_KEYDOWN;
        SetKey(vk, down);
        if (!w) {
            return;
        }
        // Read after SetKey, so the state already includes this event; the high bit of the byte
        // means the key is down.
        bool alt = (s.keys[VK_MENU] & 0x80) != 0;
        int key = GenericKey(vk);
        Post(w, KeyMessage(key, down, alt), static_cast<WPARAM>(key),
             KeyParam(static_cast<unsigned>(e.key.keysym.scancode), down, e.key.repeat != 0, alt));
        return;
    }
    case SDL_TEXTINPUT: {
        HWND w = FindBySdl(SDL_GetWindowFromID(e.text.windowID));
        if (!w) {
            return;
        }
        // SDL sends typed text apart from the key events, as UTF-8 that may hold several
        // characters.
        PostText(w, e.text.text);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int vk = MouseKey(e.button.button);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (vk) {
            SetKey(vk, down);
        }
        HWND w = FindBySdl(SDL_GetWindowFromID(e.button.windowID));
        WindowRecord *r = Find(w);
        if (!r || !vk) {
            return;
        }
        // A release never counts as a double click, and a class without CS_DBLCLKS gets a plain
        // press instead.
        bool doubleClick = down && e.button.clicks >= 2 && (r->classStyle & CS_DBLCLKS);
        // The position is relative to the window, with x in the low 16 bits and y in the high
        // ones: (300, 200) packs to 200 * 65536 + 300 = 13107500.
        LPARAM where = MAKELPARAM(e.button.x, e.button.y);
        WPARAM wParam = 0;
        const UINT message = MouseButtonMessage(vk, down, doubleClick, wParam);
        Post(w, message, wParam, where);
        return;
    }
    case SDL_MOUSEMOTION: {
        HWND w = FindBySdl(SDL_GetWindowFromID(e.motion.windowID));
        if (w) {
            Post(w, WM_MOUSEMOVE, 0, MAKELPARAM(e.motion.x, e.motion.y));
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        HWND w = FindBySdl(SDL_GetWindowFromID(e.wheel.windowID));
        if (!w) {
            return;
        }
        float steps = e.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so it is turned back before scaling.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            steps = -steps;
        }
        // Fractions of a notch survive: with WHEEL_DELTA at 120, half a step gives 60 and a full
        // step back gives -120.
        int delta = static_cast<int>(std::lround(steps * WHEEL_DELTA));
        int x = 0, y = 0;
        // The wheel message carries screen coordinates, unlike the button and move messages, so
        // the event's window position would not do.
        SDL_GetGlobalMouseState(&x, &y);
        // The cast to WORD keeps a negative delta within its 16 bits: -120 becomes 0xFF88 and then
        // 0xFF880000. Without it the sign would fill the upper bits of a 64-bit WPARAM.
        Post(w, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16,
             MAKELPARAM(x, y));
        return;
    }
    case SDL_WINDOWEVENT: {
        HWND w = FindBySdl(SDL_GetWindowFromID(e.window.windowID));
        WindowRecord *r = Find(w);
        if (!r) {
            return;
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Size changes of a minimised window are dropped; the minimised case below reports
            // that state with a size of 0 by 0, as ClientSize does.
            if (!(SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_MINIMIZED)) {
                Post(w, WM_SIZE, r->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(e.window.data1, e.window.data2));
            }
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            r->minimized = true;
            Post(w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
            return;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            r->minimized = false;
            r->maximized = e.window.event == SDL_WINDOWEVENT_MAXIMIZED;
            int cw = 0, ch = 0;
            // These two events carry no size, so it is asked from SDL.
            SDL_GetWindowSize(r->sdl, &cw, &ch);
            Post(w, WM_SIZE, r->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(cw, ch));
            return;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(w, WM_ACTIVATE, WA_ACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(w, WM_ACTIVATE, WA_INACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            Post(w, WM_PAINT, 0, 0);
            return;
        case SDL_WINDOWEVENT_CLOSE:
            // This is only a request: the SDL window stays until the record is destroyed.
            Post(w, WM_CLOSE, 0, 0);
            return;
        default:
            return;
        }
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Polling has already taken the event off SDL's queue, so TakeControllerEvents can no
        // longer find it; without this call the press would be missed between two reads of the
        // pad.
        NoteControllerEvent(e);
        return;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        // SDL allocates the dropped name or text and leaves the freeing to the receiver, even
        // though the drop is ignored.
        SDL_free(e.drop.file);
        return;
    // SDL_QUIT ends here too: SDL sends it after the last window's close event, which has already
    // posted WM_CLOSE.
    default:
        return;
    }
}

} // namespace

// Empties SDL's queue in order of arrival. SDL wants its events pumped on the thread that started
// video, and SdlWindows::PumpEvents calls this only while video is on.
void TranslateSdlEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Translate(e);
    }
}

} // namespace platform::detail
