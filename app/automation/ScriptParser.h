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
//   quit                      end the script and the run
// PATH is described in ScenePath.h. REGEX is ECMAScript, found anywhere in the text unless
// anchored with ^ and $. Files are relative to the working folder; missing folders are made.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/automation/ScriptCommand.h"
#include "app/automation/ScriptFailure.h"

namespace app::automation {

class ScriptParser {
public:
    struct Result {
        std::vector<ScriptCommand> commands;
        // Set when a line could not be read; commands is then empty.
        std::optional<ScriptFailure> error;
    };

    static Result Parse(std::string_view script);
    // Reads and parses a file; an unreadable file is reported as an error on line 0.
    static Result Load(const std::filesystem::path& file);
};

}  // namespace app::automation
