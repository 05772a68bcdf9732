// The text I/O layer: console lines, formatted writes, line reads, number reads,
// argument slots, the wait for Enter and text files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fatal.h"

// Written lines end with CR LF on Windows and with LF alone elsewhere; reading takes both.
#ifdef _WIN32
inline constexpr std::string_view EOL = "\r\n";
#else
inline constexpr std::string_view EOL = "\n";
#endif

inline constexpr std::size_t LINELEN = 200; // length of every line buffer
inline constexpr std::size_t SLOTLEN = 20;  // length of an argument slot
inline constexpr std::size_t LISTMAX = 80;  // longest list-form line, its leading blank included

// ---- fixed-length texts ------------------------------------------------------------------

// s cut or blank-padded to exactly len characters.
std::string fixed(std::string_view s, std::size_t len);
// s without its trailing blanks (spaces only; a tab is not a blank).
std::string_view trim_blanks(std::string_view s);
bool all_blanks(std::string_view s);

// ---- formatted writes --------------------------------------------------------------------

// One value of a formatted write: a text, an integer or a double.
struct FVALUE {
    enum { TEXT, INT, REAL } KIND;
    std::string_view S;
    long long I;
    double D;
};
inline FVALUE fvalue(std::string_view s) { return {FVALUE::TEXT, s, 0, 0.0}; }
inline FVALUE fvalue(const std::string& s) { return {FVALUE::TEXT, s, 0, 0.0}; }
inline FVALUE fvalue(const char* s) { return {FVALUE::TEXT, s, 0, 0.0}; }
inline FVALUE fvalue(int i) { return {FVALUE::INT, {}, i, 0.0}; }
inline FVALUE fvalue(long long i) { return {FVALUE::INT, {}, i, 0.0}; }
inline FVALUE fvalue(double d) { return {FVALUE::REAL, {}, 0, d}; }

// The lines that format fmt makes of the values, e.g. "(' w:',f12.6,/)".
// A malformed format or values that do not match it are faults of the caller: std::logic_error.
std::vector<std::string> format_lines(std::string_view fmt, const FVALUE* values, std::size_t n);

// Single fields, as the descriptors write them.
std::string field_i(long long value, int w, int m);
std::string field_f(double value, int w, int d);

// ---- console -----------------------------------------------------------------------------

// One console line with its line end, flushed at once.
void console_line(std::string_view line);

// The lines of a list-form write of the texts: one blank, the items joined, wrapped at 80.
std::vector<std::string> list_lines(std::initializer_list<std::string_view> items);
void write_list(std::initializer_list<std::string_view> items);

template <class... ARGS> void write_f(std::string_view fmt, const ARGS&... args) {
    const FVALUE values[] = {fvalue(args)..., fvalue(0)};
    for (const std::string& line : format_lines(fmt, values, sizeof...(args))) console_line(line);
}

// Reads one line of standard input and throws it away; fatal when input has already ended.
void wait_for_enter();

// ---- argument slots ----------------------------------------------------------------------

// Command-line argument n (1 to 4) cut or blank-padded to 20 characters; 20 blanks if absent.
std::string argument_slot(int argc, char** argv, int n);

// ---- number reads ------------------------------------------------------------------------

// Reads one number in list form from text. Gives false, leaving the number as it was, when the
// value is empty (a comma) or the read is ended (a slash). where names the text in messages.
bool read_double(std::string_view text, std::string_view where, double& x);
bool read_int(std::string_view text, std::string_view where, std::int32_t& n);

// ---- internal texts ----------------------------------------------------------------------

// Formats into text, whose length stays as declared: the line, then blanks.
template <class... ARGS>
void write_internal(std::string& text, std::string_view name, std::string_view fmt,
                    const ARGS&... args) {
    const FVALUE values[] = {fvalue(args)..., fvalue(0)};
    std::vector<std::string> lines = format_lines(fmt, values, sizeof...(args));
    if (lines.size() != 1 || lines[0].size() > text.size())
        fatal(IOKIND::TEXT_TOO_LONG, std::string(name));
    text.replace(0, lines[0].size(), lines[0]);
    text.replace(lines[0].size(), std::string::npos, text.size() - lines[0].size(), ' ');
}

// ---- text files --------------------------------------------------------------------------

// One open text file, for reading or for writing. Closed by close_file, or when it goes out of
// scope, so that a fatal error leaves no file open.
struct TEXTFILE {
    std::FILE* FP = nullptr;
    std::string NAME;
    bool WRITING = false;
    bool ATEND = false;          // a read has met the end of the file: it stays there
    std::vector<char> BUF;       // read buffer
    std::size_t HEAD = 0;        // next unread byte in BUF
    std::size_t TAIL = 0;        // end of the valid bytes in BUF
    long long BUFOFF = 0;        // file offset of BUF[0]
    TEXTFILE() = default;
    TEXTFILE(const TEXTFILE&) = delete;
    TEXTFILE& operator=(const TEXTFILE&) = delete;
    ~TEXTFILE();
};

// Fatal (file not found) when the file does not exist.
void open_to_read(TEXTFILE& f, const std::string& name);
// Replaces or creates the file; fatal (open failure) when it cannot.
void open_to_replace(TEXTFILE& f, const std::string& name);
// Fatal (write failure) when what was written cannot be put on disk.
void close_file(TEXTFILE& f);
// The next read returns the line read last; nothing changes at the first line or at the end.
void step_back(TEXTFILE& f);

// Reads on to the first line whose 200-character buffer (as read_line fills it) contains text,
// and leaves the file so that the next read returns that line: true. False when no line does;
// the file is then at its end, as after reading every line. Searches the bytes as they stand,
// which is what reading line by line would find, for any text that ends in a non-blank and
// holds no carriage return or line feed; other texts are looked for line by line.
bool find_line(TEXTFILE& f, std::string_view text);

// Reads the next line into buf (200 characters, blank-padded). Status 0 when a line was read,
// non-zero at the end of the file or on another failure.
void read_line(TEXTFILE& f, std::string& buf, int& status);
// The same without an error test: the end of the file or a failure is fatal.
void read_line(TEXTFILE& f, std::string& buf);

void write_text_line(TEXTFILE& f, std::string_view line);
void write_formatted(TEXTFILE& f, std::string_view fmt, const FVALUE* values, std::size_t n);
template <class... ARGS> void write_f(TEXTFILE& f, std::string_view fmt, const ARGS&... args) {
    const FVALUE values[] = {fvalue(args)..., fvalue(0)};
    write_formatted(f, fmt, values, sizeof...(args));
}
