/*
 * Turns injected events into a per-frame picture of mouse, touches, keys and text. The Inject
 * calls just queue; BeginFrame clears last frame's changes, applies the queue in order and
 * publishes the touches, and the getters read that state until the next BeginFrame. An event that
 * would hide an earlier change of the same frame stays queued, and later events of its source wait
 * behind it. So a press and release that arrive together are seen over two frames. All of it
 * shares one InputState.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <set>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct MouseMoveEvent {
    Vector2 position;
};
struct MouseButtonEvent {
    int button;
    bool down;
};
struct ScrollEvent {
    Vector2 delta;
};
struct TouchEvent {
    int fingerId;
    Vector2 position;
    TouchPhase phase;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
};
struct CompositionEvent {
    std::string text;
};

using Event = std::variant<MouseMoveEvent, MouseButtonEvent, ScrollEvent, TouchEvent, KeyEvent, TextEvent,
                           CompositionEvent>;

// A finger as tracked between frames: the reported Touch plus what the frame needs to build it.
struct TrackedTouch {
    Touch touch;
    // Position when the frame began; deltaPosition is measured from here.
    Vector2 frameStartPosition;
    // Where the finger came down, kept for the tap test when it lifts.
    Vector2 beganPosition;
    // Clock value of the last frame in which the touch was not stationary.
    double lastChange = 0.0;
    bool changedThisFrame = false;
};

// The most recent touch that ended as a tap; a new touch near it in time and place continues its
// count.
struct LastTap {
    bool valid = false;
    double endedAt = 0.0;
    Vector2 position;
    int count = 0;
};

struct InputState {
    std::vector<Event> queue;

    Vector2 mousePosition;
    Vector2 mouseFrameStart;
    Vector2 scrollDelta;
    std::array<bool, Input::kMouseButtonCount> buttonHeld{};
    std::array<bool, Input::kMouseButtonCount> buttonDown{};
    std::array<bool, Input::kMouseButtonCount> buttonUp{};

    std::vector<TrackedTouch> tracked;
    std::vector<Touch> touches;
    LastTap lastTap;

    std::array<bool, kKeyCodeCount> keyHeld{};
    std::array<bool, kKeyCodeCount> keyDown{};
    std::array<bool, kKeyCodeCount> keyUp{};
    // An editing key went down this frame, so further text has to wait.
    bool editingKeyPressed = false;

    std::string inputString;
    std::string composition;

    // Sum of the unscaled frame times, used to time touches and taps.
    double clock = 0.0;
};

InputState& S() {
    static InputState state;
    return state;
}

// Keys that edit text or move the caret or focus, for which the order relative to typed text
// matters.
bool IsEditingKey(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace:
        case KeyCode::Delete:
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
        case KeyCode::Tab:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::Home:
        case KeyCode::End:
            return true;
        default:
            return false;
    }
}

bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtonCount; }

// Maps values outside the table to 0, the slot that callers treat as no key.
size_t KeyIndex(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    return index < kKeyCodeCount ? index : 0;
}

// The pointer goes into tracked, so adding or erasing touches invalidates it.
TrackedTouch* FindTouch(InputState& s, int fingerId) {
    for (auto& t : s.tracked)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// Which queue an event belongs to: events of one source keep their order, so when one of them
// has to wait for the next frame, the rest of that source waits behind it.
enum class Source { Mouse, Keyboard, Finger };

Source SourceOf(const Event& event) {
    if (std::holds_alternative<TouchEvent>(event)) return Source::Finger;
    if (std::holds_alternative<KeyEvent>(event) || std::holds_alternative<TextEvent>(event) ||
        std::holds_alternative<CompositionEvent>(event))
        return Source::Keyboard;
    return Source::Mouse;
}

// Each Apply returns false when the event would be a second change this frame.

bool Apply(InputState& s, const MouseMoveEvent& e) {
    // Several moves in one frame collapse into the last position.
    s.mousePosition = e.position;
    return true;
}

bool Apply(InputState& s, const MouseButtonEvent& e) {
    // True means consumed: an unknown button is dropped, not kept waiting.
    if (!ValidButton(e.button)) return true;
    const auto b = static_cast<size_t>(e.button);
    // One change per button and frame. With Down and Up queued together, the first frame shows the
    // button down and held, and the next shows it up.
    if (s.buttonDown[b] || s.buttonUp[b]) return false;
    // Repeating the present state is no change and sets no flag.
    if (s.buttonHeld[b] == e.down) return true;
    s.buttonHeld[b] = e.down;
    (e.down ? s.buttonDown : s.buttonUp)[b] = true;
    return true;
}

bool Apply(InputState& s, const ScrollEvent& e) {
    s.scrollDelta += e.delta;
    return true;
}

void BeginTouch(InputState& s, const TouchEvent& e) {
    TrackedTouch t;
    t.touch.fingerId = e.fingerId;
    t.touch.position = e.position;
    t.touch.phase = TouchPhase::Began;
    t.frameStartPosition = e.position;
    t.beganPosition = e.position;
    t.lastChange = s.clock;
    t.changedThisFrame = true;
    const LastTap& tap = s.lastTap;
    // Both limits count from the end of the previous tap: soon enough and close enough raises its
    // count, so 1 becomes 2. Otherwise counting starts again at 1.
    const bool follows = tap.valid && s.clock - tap.endedAt <= Input::kMultiTapSeconds &&
                         Vector2::Distance(e.position, tap.position) <= Input::kMultiTapPixels;
    t.touch.tapCount = follows ? tap.count + 1 : 1;
    s.tracked.push_back(t);
}

bool Apply(InputState& s, const TouchEvent& e) {
    TrackedTouch* t = FindTouch(s, e.fingerId);
    const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    if (!t) {
        // Moves and ends of a finger that is not down are stale (its touch was reset); drop them.
        if (e.phase == TouchPhase::Began) BeginTouch(s, e);
        return true;
    }
    const TouchPhase now = t->touch.phase;
    const bool began = t->changedThisFrame && now == TouchPhase::Began;
    const bool ended = now == TouchPhase::Ended || now == TouchPhase::Canceled;
    // Stationary is worked out by the frame itself, so an injected one carries nothing.
    if (e.phase == TouchPhase::Stationary) return true;
    // A beginning or an end must stay visible for one frame, so whatever follows it waits. A move
    // does not block: a move and an end in the same frame merge into an Ended at the last
    // position.
    if (began || ended) return false;
    // A second Began for a finger that is already down is taken as a move there.
    t->touch.position = e.position;
    t->touch.phase = ending ? e.phase : TouchPhase::Moved;
    t->changedThisFrame = true;
    return true;
}

bool Apply(InputState& s, const KeyEvent& e) {
    const size_t k = KeyIndex(e.key);
    // Unknown keys are consumed without effect, so slot 0 stays false in all three tables.
    if (k == 0) return true;
    if (s.keyDown[k] || s.keyUp[k]) return false;
    // Repeated Down events for a held key end here, so keyDown marks the first press only.
    if (s.keyHeld[k] == e.down) return true;
    s.keyHeld[k] = e.down;
    (e.down ? s.keyDown : s.keyUp)[k] = true;
    if (e.down && IsEditingKey(e.key)) s.editingKeyPressed = true;
    return true;
}

bool Apply(InputState& s, const TextEvent& e) {
    // Keeps typing order: for "a", Backspace, "b" the first frame has the text "a" and the key,
    // and "b" comes in the next frame. A reader can thus apply the text first and the key second.
    if (s.editingKeyPressed) return false;
    s.inputString += e.text;
    return true;
}

bool Apply(InputState& s, const CompositionEvent& e) {
    // Replaces the composition instead of adding to it; unlike inputString it also lasts across
    // frames.
    s.composition = e.text;
    return true;
}

// Drops last frame's ended touches and marks the rest as not yet changed this frame.
void StartTouchFrame(InputState& s) {
    // Ended touches stay in the list through the frame that reports them and go at the start of
    // the next, which frees their finger id for a new Began.
    std::erase_if(s.tracked, [](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.tracked) {
        t.frameStartPosition = t.touch.position;
        t.changedThisFrame = false;
        t.touch.phase = TouchPhase::Stationary;
    }
}

// Must run after the queue was applied, since it derives deltas and final phases from the
// positions reached.
void FinishTouchFrame(InputState& s) {
    s.touches.clear();
    for (auto& t : s.tracked) {
        Touch& touch = t.touch;
        touch.deltaPosition = touch.position - t.frameStartPosition;
        // A finger that moved and came back within the frame has no net movement and is reported
        // as stationary.
        if (touch.phase == TouchPhase::Moved && touch.deltaPosition == Vector2::zero)
            touch.phase = TouchPhase::Stationary;
        // Taken before lastChange is renewed, so it is the time since the previous change; a touch
        // that began this frame gets 0.
        touch.deltaTime = static_cast<float>(s.clock - t.lastChange);
        if (touch.phase != TouchPhase::Stationary) t.lastChange = s.clock;
        if (touch.phase == TouchPhase::Ended) {
            // Compares just the first and last positions; neither the path between them nor the
            // time held counts.
            const bool wasTap = Vector2::Distance(touch.position, t.beganPosition) <= Input::kMultiTapPixels;
            // A touch that ended too far away clears the record, so the next one starts at 1. A
            // canceled touch leaves the record as it was.
            s.lastTap = wasTap ? LastTap{true, s.clock, touch.position, touch.tapCount} : LastTap{};
        }
        s.touches.push_back(touch);
    }
}

// A static object, because GetTouch returns a reference that must outlive the call.
const Touch& EmptyTouch() {
    static const Touch empty;
    return empty;
}

}  // namespace

void Input::BeginFrame(float unscaledDeltaTime) {
    InputState& s = S();
    // A negative frame time counts as 0, so the clock does not run backwards.
    s.clock += std::max(0.0f, unscaledDeltaTime);
    // Saved before the queue is applied; Pointers derives the mouse delta from it.
    s.mouseFrameStart = s.mousePosition;
    s.scrollDelta = Vector2::zero;
    // Clears the changes of the last frame; the held tables stay, as they last until a release.
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.editingKeyPressed = false;
    s.inputString.clear();
    StartTouchFrame(s);

    std::vector<Event> waiting;
    bool mouseWaits = false;
    bool keyboardWaits = false;
    // Fingers wait one by one, so a blocked finger does not delay the others.
    std::set<int> fingersWaiting;
    for (auto& event : s.queue) {
        const Source source = SourceOf(event);
        const int finger = source == Source::Finger ? std::get<TouchEvent>(event).fingerId : 0;
        // For a finger this refers to the keyboard flag, but the finger branches below do not use
        // it.
        bool& sourceWaits = source == Source::Mouse ? mouseWaits : keyboardWaits;
        const bool waits = source == Source::Finger ? fingersWaiting.count(finger) > 0 : sourceWaits;
        // Once a source waits, its later events are not offered to Apply at all, which keeps them
        // in order.
        if (!waits && std::visit([&s](const auto& e) { return Apply(s, e); }, event)) continue;
        if (source == Source::Finger)
            fingersWaiting.insert(finger);
        else
            sourceWaits = true;
        waiting.push_back(std::move(event));
    }
    // The waiting events stay at the front, ahead of whatever is injected before the next frame.
    s.queue = std::move(waiting);
    FinishTouchFrame(s);
}

// Also discards queued events, held buttons and keys, and the clock.
void Input::Reset() { S() = InputState{}; }

void Input::InjectMouseMove(Vector2 position) { S().queue.emplace_back(MouseMoveEvent{position}); }

void Input::InjectMouseButton(int button, ButtonState state) {
    S().queue.emplace_back(MouseButtonEvent{button, state == ButtonState::Down});
}

void Input::InjectScroll(Vector2 delta) { S().queue.emplace_back(ScrollEvent{delta}); }

void Input::InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
    S().queue.emplace_back(TouchEvent{fingerId, position, phase});
}

void Input::InjectKey(KeyCode key, ButtonState state) { S().queue.emplace_back(KeyEvent{key, state == ButtonState::Down}); }

void Input::InjectText(std::string_view utf8) {
    // Empty text would add nothing, so it is not queued.
    if (!utf8.empty()) S().queue.emplace_back(TextEvent{std::string(utf8)});
}

// Empty text is queued here, because it is what clears the composition.
void Input::InjectComposition(std::string_view utf8) { S().queue.emplace_back(CompositionEvent{std::string(utf8)}); }

Vector2 Input::mousePosition() { return S().mousePosition; }

Vector2 Input::mouseScrollDelta() { return S().scrollDelta; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().buttonHeld[static_cast<size_t>(button)]; }

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().buttonDown[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().buttonUp[static_cast<size_t>(button)]; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// The reference points into the published list, which the next BeginFrame rebuilds. A bad index is
// logged and gives an empty touch.
const Touch& Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        LogError("Input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(touches.size()) +
                 " touches");
        return EmptyTouch();
    }
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetKey(KeyCode key) {
    const size_t k = KeyIndex(key);
    return k != 0 && S().keyHeld[k];
}

bool Input::GetKeyDown(KeyCode key) {
    const size_t k = KeyIndex(key);
    return k != 0 && S().keyDown[k];
}

bool Input::GetKeyUp(KeyCode key) {
    const size_t k = KeyIndex(key);
    return k != 0 && S().keyUp[k];
}

// Looks at keys alone; mouse buttons do not count.
bool Input::anyKey() {
    const auto& held = S().keyHeld;
    return std::find(held.begin(), held.end(), true) != held.end();
}

bool Input::anyKeyDown() {
    const auto& down = S().keyDown;
    return std::find(down.begin(), down.end(), true) != down.end();
}

const std::string& Input::inputString() { return S().inputString; }

const std::string& Input::compositionString() { return S().composition; }

// Gives one view of touches and mouse. While a touch is reported, including in its last frame, the
// mouse is left out; otherwise the list holds exactly the mouse, even with no button pressed.
std::vector<Pointer> Input::Pointers() {
    const InputState& s = S();
    std::vector<Pointer> pointers;
    if (!s.touches.empty()) {
        for (const Touch& touch : s.touches) {
            Pointer p;
            p.id = touch.fingerId;
            p.position = touch.position;
            p.delta = touch.deltaPosition;
            p.canceled = touch.phase == TouchPhase::Canceled;
            // A canceled touch counts as released as well, so callers check canceled to tell the
            // two apart.
            p.releasedThisFrame = touch.phase == TouchPhase::Ended || p.canceled;
            p.pressed = !p.releasedThisFrame;
            p.pressedThisFrame = touch.phase == TouchPhase::Began;
            pointers.push_back(p);
        }
        return pointers;
    }
    Pointer mouse;
    mouse.id = Pointer::kMouseId;
    mouse.position = s.mousePosition;
    mouse.delta = s.mousePosition - s.mouseFrameStart;
    // Button 0 alone drives the mouse pointer.
    mouse.pressed = s.buttonHeld[0];
    mouse.pressedThisFrame = s.buttonDown[0];
    mouse.releasedThisFrame = s.buttonUp[0];
    pointers.push_back(mouse);
    return pointers;
}

}  // namespace engine
