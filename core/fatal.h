// Fatal I/O errors: every kind that ends a program at once, with its exit status.
#pragma once

#include <stdexcept>
#include <string>

// The exit status of each kind; 0 and 1 are left to a normal end and to the run-time.
enum class IOKIND {
    FILE_NOT_FOUND = 2,     // a file opened to read does not exist
    OPEN_FAILURE = 3,       // a file cannot be opened (created, or read for lack of access)
    END_OF_FILE = 4,        // a line read without an error test finds no further line
    READ_FAILURE = 5,       // any other failed read without an error test
    CONSOLE_END = 6,        // the wait for Enter finds standard input already ended
    TEXT_END = 7,           // a number read finds no value before the end of its text
    UNREADABLE_NUMBER = 8,  // a number read finds an unreadable value
    TEXT_TOO_LONG = 9,      // a write into an internal text makes a line longer than the text
    POSITION_OUT_OF_RANGE = 10, // a character position outside a fixed-length text
    WRITE_FAILURE = 11,     // a write to a file fails
    REMOVE_FAILURE = 12,    // a stale listing cannot be removed before its job
    BAD_SETTING = 13,       // a setting with which the scan would never end
};

// Thrown by the text I/O layer; each main program catches it in one place.
struct FATALIO : std::runtime_error {
    IOKIND KIND;
    std::string SUBJECT; // the file or text the error is about
    FATALIO(IOKIND kind, const std::string& subject);
};

// The kind's name as the message shows it, e.g. "file not found".
const char* kind_name(IOKIND kind);

[[noreturn]] void fatal(IOKIND kind, const std::string& subject);

// Writes the message for e on the error output and gives the exit status of its kind.
int report_fatal(const char* program, const FATALIO& e);
