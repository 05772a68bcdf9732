#include "fatal.h"

#include <cstdio>

const char* kind_name(IOKIND kind) {
    switch (kind) {
    case IOKIND::FILE_NOT_FOUND: return "file not found";
    case IOKIND::OPEN_FAILURE: return "open failure";
    case IOKIND::END_OF_FILE: return "end of file";
    case IOKIND::READ_FAILURE: return "read failure";
    case IOKIND::CONSOLE_END: return "end of file on the console";
    case IOKIND::TEXT_END: return "end of file in the text";
    case IOKIND::UNREADABLE_NUMBER: return "unreadable number";
    case IOKIND::TEXT_TOO_LONG: return "output longer than the text";
    case IOKIND::POSITION_OUT_OF_RANGE: return "position out of range";
    case IOKIND::WRITE_FAILURE: return "write failure";
    case IOKIND::REMOVE_FAILURE: return "remove failure";
    case IOKIND::BAD_SETTING: return "bad setting";
    }
    return "unknown error";
}

FATALIO::FATALIO(IOKIND kind, const std::string& subject)
    : std::runtime_error(std::string(kind_name(kind)) + ": " + subject), KIND(kind),
      SUBJECT(subject) {}

void fatal(IOKIND kind, const std::string& subject) { throw FATALIO(kind, subject); }

int report_fatal(const char* program, const FATALIO& e) {
    std::fflush(stdout);
    // A refused setting is the program's own check, not a failure of the text layer.
    const char* what = e.KIND == IOKIND::BAD_SETTING ? "error" : "fatal I/O error";
    std::fprintf(stderr, "%s: %s: %s\n", program, what, e.what());
    std::fflush(stderr);
    return static_cast<int>(e.KIND);
}
