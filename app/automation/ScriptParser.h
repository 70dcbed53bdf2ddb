#pragma once
// Reads an automation script into commands before anything runs, so a typo on the last line
// fails at once instead of after a minute of play. One command a line; blank lines and lines
// whose first non-blank character is '#' are skipped. Words are separated by blanks; a word may
// be written in double quotes (with \" and \\ inside) when it holds blanks, e.g. an object name.
// TEXT, REGEX and hook arguments are the rest of the line, taken as written (only the type
// command keeps trailing blanks).
//
// The commands (screen points are pixels from the bottom-left corner; seconds are decimals):
//   wait S                    let S seconds of game time pass
//   frames N                  let N frames pass
//   tap PATH                  press and release on the centre of an active object
//   tap-at X Y                press and release at a screen point
//   drag X1 Y1 X2 Y2 S        press at the first point, move to the second over S seconds, release
//   pinch X Y FROM TO S       two touches centred on X Y, their distance going FROM to TO over S
//   type TEXT                 type the text into whatever has the keyboard focus
//   key NAME                  press and release a key (Return, Escape, Backspace, A, F5, ...)
//   expect-text PATH REGEX    the object's text (see ObjectProbe::Text) contains a match
//   expect-active PATH        the object is active in the hierarchy
//   expect-inactive PATH      it exists and is not
//   expect-log REGEX          a line logged since the previous expect-log matches; warnings and
//                             errors read "warning: ..." and "error: ..."
//   expect-setting KEY REGEX  the settings entry, as text, contains a match
//   dump-scene FILE           write the scene as JSON (see SceneDump)
//   dump-setting KEY FILE     write {"key", "type", "value"} (and "json" for JSON text) to FILE
//   advance-clock S           move the wall clock by S seconds (negative: back)
//   screenshot FILE           write a PNG of the last frame drawn (needs a renderer)
//   call NAME [ARGUMENT]      run a hook the game registered (see Hooks.h)
//   speak-into FILE           play a WAV file into the chat's talk button as if held while it
//                             played (any rate and channel count; 30 s at most are kept);
//                             done once the recogniser has answered
//   quit                      end the script and the run
// PATH is described in ScenePath.h. Files are relative to the working folder; missing folders
// are made. Numbers are refused out of range rather than left to run for ever: waits, drags and
// pinches last at most a day (kMaxSeconds), frames at most a day at 60 frames a second,
// advance-clock moves at most a century either way and screen points stay within kMaxCoordinate.
//
// REGEX is found anywhere in the text unless anchored with ^ and $. It is written as in
// ECMAScript (JavaScript) as far as RE2, which matches it, accepts that syntax: literals,
// ., [classes], \d \w \s \b and their capitals, groups (...) and (?:...), |, ?, *, +, {n,m}
// and lazy forms all mean what they mean there. Where it differs:
//   - no backreferences (\1), lookahead (?= ?!) or lookbehind (?<= ?<!): the line is refused;
//   - \uXXXX is written \x{XXXX}; \cX and [^] are not accepted;
//   - . and classes match whole UTF-8 characters, not single bytes;
//   - \s is the ASCII blanks and line breaks only (no \v, no Unicode spaces);
//   - counts in {n,m} go up to 1000;
//   - RE2's own additions are accepted too: (?i) for case-blind matching, \pL, \A, \z.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/automation/ScriptCommand.h"
#include "app/automation/ScriptFailure.h"
#include "engine/core/Result.h"

namespace app::automation {

class ScriptParser {
public:
    static constexpr double kMaxSeconds = 86400;
    static constexpr long kMaxFrames = 86400L * 60;
    static constexpr double kMaxClockSeconds = 100.0 * 365 * 86400;
    static constexpr double kMaxCoordinate = 1e6;
    // The longest script file read (far beyond any script written by hand or by a tool); a longer
    // file, or one with no end such as /dev/zero, is refused once this much has been read.
    static constexpr std::size_t kMaxScriptBytes = 16u << 20;

    // The commands, or an Invalid error for the first line that cannot be read, its text in the
    // form of ScriptFailure::Describe (the line's number and text, then what is wrong with it).
    static engine::Result<std::vector<ScriptCommand>> Parse(std::string_view script);
    // Reads and parses a file; a folder, a file too large or an unreadable file is reported the
    // same way, on line 0 (NotFound for a file that is not there, Io for one that cannot be read).
    static engine::Result<std::vector<ScriptCommand>> Load(const std::filesystem::path& file);
};

}  // namespace app::automation
