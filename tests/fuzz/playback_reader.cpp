// The player's reader over playback files from outside: the input is cut
// into the pieces the player reads (at most 99 characters, a line end
// closing one), and each is read as a line. What must hold: a line begins
// with "<", its event holds no ",", its target neither "," nor ">", both
// are short enough and not empty, at most three numbers; a line written
// back from what was read reads the same; the target read as a recorder
// name gives a kind and never fails.
#include "fuzz_support.h"
#include "gui/dialog/recorder_lines.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>

namespace {

void check_piece(const char *piece)
{
    playback_line line;
    const playback_read read = read_playback_line(piece, line);
    if (read == playback_read::skipped) {
        fuzz::require(piece[0] != '<', "a line skipped although it begins with '<'");
        return;
    }
    fuzz::require(piece[0] == '<', "a piece read that does not begin with '<'");
    if (read == playback_read::corrupt)
        return;
    const size_t event = strlen(line.event), target = strlen(line.target);
    fuzz::require(event > 0 && event < kPlaybackPiece && target > 0 && target < kPlaybackPiece, "field lengths");
    fuzz::require(!strchr(line.event, ','), "a comma in the event");
    fuzz::require(!strchr(line.target, ',') && !strchr(line.target, '>'), "a separator in the target");
    fuzz::require(line.value_count >= 0 && line.value_count <= 3, "the count of numbers");

    std::string again = std::string("<") + line.event + "," + line.target;
    for (int i = 0; i < line.value_count; ++i)
        again += "," + std::to_string(line.values[i]);
    again += ">\n";
    playback_line reread;
    fuzz::require(read_playback_line(again.c_str(), reread) == playback_read::line, "a written line is corrupt");
    fuzz::require(strcmp(reread.event, line.event) == 0 && strcmp(reread.target, line.target) == 0,
                  "a written line reads otherwise");
    fuzz::require(reread.value_count == line.value_count, "a written line's numbers");
    for (int i = 0; i < line.value_count; ++i)
        fuzz::require(reread.values[i] == line.values[i], "a written line's number");

    const recorder_reference name = read_recorder_name(line.target);
    fuzz::require(name.kind == recorder_reference::main_window || name.kind == recorder_reference::control ||
                      name.kind == recorder_reference::invalid,
                  "the kind of a name");
    if (name.kind == recorder_reference::control)
        fuzz::require(strlen(name.tag) == 5, "a tag of five characters");
    (void)playback_event_of(line.event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char piece[kPlaybackPiece];
    size_t at = 0;
    while (at < size) {
        size_t n = 0;
        while (at < size && n < kPlaybackPiece - 1) {
            const char c = static_cast<char>(data[at++]);
            piece[n++] = c;
            if (c == '\n')
                break;
        }
        piece[n] = 0;
        check_piece(piece);
    }
    return 0;
}
