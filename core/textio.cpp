#include "textio.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// ---- fixed-length texts ------------------------------------------------------------------

std::string fixed(std::string_view s, std::size_t len) {
    std::string t(s.substr(0, len));
    t.resize(len, ' ');
    return t;
}

std::string_view trim_blanks(std::string_view s) {
    // Eight blanks at a time: most of a 200-character line buffer is its padding.
    const std::uint64_t BLANKS = 0x2020202020202020ULL;
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, s.data() + n - 8, 8);
        if (v != BLANKS) break;
        n -= 8;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

bool all_blanks(std::string_view s) { return trim_blanks(s).empty(); }

// ---- formatted writes --------------------------------------------------------------------

std::string field_i(long long value, int w, int m) {
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < m) digits.insert(0, m - digits.size(), '0');
    if (value < 0) digits.insert(0, 1, '-');
    if (static_cast<int>(digits.size()) > w) return std::string(w, '*');
    return std::string(w - digits.size(), ' ') + digits;
}

std::string field_f(double value, int w, int d) {
    std::string s;
    if (std::isnan(value)) {
        s = "NaN";
    } else if (std::isinf(value)) {
        s = w >= 9 || (value > 0 && w >= 8) ? "Infinity" : "Inf";
        if (value < 0) s.insert(0, 1, '-');
    } else if (std::fabs(value) >= 1e100) {
        return std::string(w, '*'); // no field of ours is that wide
    } else {
        // to_chars gives the correctly rounded decimal, the same on every platform.
        char tmp[160 + 40];
        std::to_chars_result r =
            std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed, d);
        if (r.ec != std::errc()) return std::string(w, '*');
        s.assign(tmp, r.ptr);
        if (d == 0) s += '.';
        // The zero before the point goes when the field has no room for it.
        if (static_cast<int>(s.size()) > w) {
            if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
            else if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
        }
    }
    if (static_cast<int>(s.size()) > w) return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

namespace {

[[noreturn]] void bad_format(std::string_view fmt, const char* why) {
    throw std::logic_error(std::string("format ") + std::string(fmt) + ": " + why);
}

int parse_width(std::string_view fmt, std::size_t& i) {
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') bad_format(fmt, "width expected");
    int v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        v = v * 10 + (fmt[i] - '0');
        if (v > 1000) bad_format(fmt, "width too large");
        ++i;
    }
    return v;
}

const FVALUE& next_value(std::string_view fmt, const FVALUE* values, std::size_t n,
                         std::size_t& used, decltype(FVALUE::KIND) kind) {
    if (used >= n) bad_format(fmt, "more descriptors than values");
    const FVALUE& v = values[used++];
    if (v.KIND != kind) bad_format(fmt, "value of the wrong kind");
    return v;
}

} // namespace

std::vector<std::string> format_lines(std::string_view fmt, const FVALUE* values, std::size_t n) {
    std::vector<std::string> lines(1);
    std::size_t used = 0;
    std::size_t i = 0;
    auto skip_spaces = [&] {
        while (i < fmt.size() && fmt[i] == ' ') ++i;
    };
    skip_spaces();
    if (i >= fmt.size() || fmt[i] != '(') bad_format(fmt, "no opening parenthesis");
    ++i;
    bool closed = false;
    while (!closed) {
        skip_spaces();
        if (i >= fmt.size()) bad_format(fmt, "no closing parenthesis");
        char c = fmt[i];
        if (c == ')') {
            closed = true;
            ++i;
        } else if (c == ',') {
            ++i;
        } else if (c == '/') {
            lines.emplace_back();
            ++i;
        } else if (c == '\'') {
            // quoted text; a doubled apostrophe stands for one
            ++i;
            for (;;) {
                if (i >= fmt.size()) bad_format(fmt, "unclosed text");
                if (fmt[i] == '\'') {
                    if (i + 1 < fmt.size() && fmt[i + 1] == '\'') {
                        lines.back() += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lines.back() += fmt[i++];
            }
        } else if (c == 'a' || c == 'A') {
            ++i;
            lines.back() += next_value(fmt, values, n, used, FVALUE::TEXT).S;
        } else if (c == 'i' || c == 'I') {
            ++i;
            int w = parse_width(fmt, i);
            int m = 1;
            if (i < fmt.size() && fmt[i] == '.') {
                ++i;
                m = parse_width(fmt, i);
            }
            if (w == 0) bad_format(fmt, "zero width");
            lines.back() += field_i(next_value(fmt, values, n, used, FVALUE::INT).I, w, m);
        } else if (c == 'f' || c == 'F') {
            ++i;
            int w = parse_width(fmt, i);
            if (i >= fmt.size() || fmt[i] != '.') bad_format(fmt, "f needs decimals");
            ++i;
            int d = parse_width(fmt, i);
            if (w == 0) bad_format(fmt, "zero width");
            lines.back() += field_f(next_value(fmt, values, n, used, FVALUE::REAL).D, w, d);
        } else {
            bad_format(fmt, "unknown item");
        }
    }
    skip_spaces();
    if (i != fmt.size()) bad_format(fmt, "text after the closing parenthesis");
    if (used != n) bad_format(fmt, "more values than descriptors");
    return lines;
}

// ---- console -----------------------------------------------------------------------------

void console_line(std::string_view line) {
#ifdef _WIN32
    // The line ends are ours: no translation of LF into CR LF behind our back.
    static const bool binary = (_setmode(_fileno(stdout), _O_BINARY), true);
    (void)binary;
#endif
    std::string out(line);
    out += EOL;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

std::vector<std::string> list_lines(std::initializer_list<std::string_view> items) {
    std::vector<std::string> lines(1, " ");
    bool holds_item = false;
    for (std::string_view item : items) {
        if (holds_item && lines.back().size() + item.size() > LISTMAX) lines.emplace_back(" ");
        while (lines.back().size() + item.size() > LISTMAX) {
            std::size_t room = LISTMAX - lines.back().size();
            lines.back() += item.substr(0, room);
            item.remove_prefix(room);
            lines.emplace_back(" ");
        }
        lines.back() += item;
        holds_item = true;
    }
    return lines;
}

void write_list(std::initializer_list<std::string_view> items) {
    for (const std::string& line : list_lines(items)) console_line(line);
}

void wait_for_enter() {
    std::fflush(stdout);
    int c = std::getchar();
    if (c == EOF) fatal(IOKIND::CONSOLE_END, "standard input");
    while (c != EOF && c != '\n') c = std::getchar();
}

// ---- argument slots ----------------------------------------------------------------------

std::string argument_slot(int argc, char** argv, int n) {
    if (n < 1 || n >= argc || argv[n] == nullptr) return std::string(SLOTLEN, ' ');
    return fixed(argv[n], SLOTLEN);
}

// ---- number reads ------------------------------------------------------------------------

namespace {

// The value's run of characters, after leading blanks; empty at the end of the text.
// Gives false when the first other character is a comma or a slash.
bool value_run(std::string_view text, std::string_view where, std::string_view& run) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size())
        fatal(IOKIND::TEXT_END, std::string(where) + " \"" + std::string(trim_blanks(text)) + "\"");
    if (text[i] == ',' || text[i] == '/') return false;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '/') ++j;
    run = text.substr(i, j - i);
    return true;
}

[[noreturn]] void unreadable(std::string_view run, std::string_view where) {
    fatal(IOKIND::UNREADABLE_NUMBER, "\"" + std::string(run) + "\" in " + std::string(where));
}

} // namespace

bool read_double(std::string_view text, std::string_view where, double& x) {
    std::string_view run;
    if (!value_run(text, where, run)) return false;
    // sign, digits with an optional point (one digit at least), exponent E or D with digits
    std::string num;
    std::size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
    std::size_t digits = 0;
    std::size_t intdigits = 0; // digits before the point, leading zeros left out
    bool point = false;
    for (; i < run.size(); ++i) {
        char c = run[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (!point && (intdigits > 0 || c != '0')) ++intdigits;
            num += c;
        } else if (c == '.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (digits == 0) unreadable(run, where);
    long long expo = 0;
    if (i < run.size()) {
        char c = run[i];
        if (c != 'e' && c != 'E' && c != 'd' && c != 'D') unreadable(run, where);
        ++i;
        bool eneg = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-')) eneg = run[i++] == '-';
        if (i == run.size()) unreadable(run, where);
        for (; i < run.size(); ++i) {
            if (run[i] < '0' || run[i] > '9') unreadable(run, where);
            if (expo < 100000) expo = expo * 10 + (run[i] - '0');
        }
        if (eneg) expo = -expo;
        num += 'e';
        num += std::to_string(expo);
    }
    double v = 0.0;
    std::from_chars_result r = std::from_chars(num.data(), num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads as zero; too large a one does not fit a double.
        bool all_zero = num.find_first_of("123456789") >= num.find('e');
        if (!all_zero && static_cast<long long>(intdigits) + expo > 0) unreadable(run, where);
        v = 0.0;
    } else if (r.ec != std::errc() || r.ptr != num.data() + num.size() || !std::isfinite(v)) {
        unreadable(run, where);
    }
    x = negative ? -v : v;
    return true;
}

bool read_int(std::string_view text, std::string_view where, std::int32_t& n) {
    std::string_view run;
    if (!value_run(text, where, run)) return false;
    std::size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
    if (i == run.size()) unreadable(run, where);
    long long v = 0;
    for (; i < run.size(); ++i) {
        if (run[i] < '0' || run[i] > '9') unreadable(run, where);
        v = v * 10 + (run[i] - '0');
        if (v > 2147483648LL) unreadable(run, where);
    }
    if (negative) v = -v;
    if (v > 2147483647LL) unreadable(run, where);
    n = static_cast<std::int32_t>(v);
    return true;
}

// ---- text files --------------------------------------------------------------------------

namespace {

constexpr std::size_t BUFSIZE = 1 << 16;

bool seek_to(TEXTFILE& f, long long off) {
#ifdef _WIN32
    return _fseeki64(f.FP, off, SEEK_SET) == 0;
#else
    return fseeko(f.FP, static_cast<off_t>(off), SEEK_SET) == 0;
#endif
}

// Refills the buffer from the file position after its valid bytes; false at the end or on error.
bool refill(TEXTFILE& f, bool& failed) {
    f.BUFOFF += static_cast<long long>(f.TAIL);
    f.HEAD = f.TAIL = 0;
    if (f.BUF.size() != BUFSIZE) f.BUF.resize(BUFSIZE);
    std::size_t got = std::fread(f.BUF.data(), 1, BUFSIZE, f.FP);
    f.TAIL = got;
    if (got == 0 && std::ferror(f.FP)) failed = true;
    return got > 0;
}

// Moves the read position to file offset off.
void reposition(TEXTFILE& f, long long off) {
    if (off >= f.BUFOFF && off <= f.BUFOFF + static_cast<long long>(f.TAIL)) {
        f.HEAD = static_cast<std::size_t>(off - f.BUFOFF);
        return;
    }
    if (!seek_to(f, off)) fatal(IOKIND::READ_FAILURE, f.NAME);
    f.BUFOFF = off;
    f.HEAD = f.TAIL = 0;
}

// Byte at file offset off (which lies before the read position).
int byte_at(TEXTFILE& f, long long off, std::vector<char>& chunk, long long& chunkoff) {
    if (off >= f.BUFOFF && off < f.BUFOFF + static_cast<long long>(f.TAIL))
        return static_cast<unsigned char>(f.BUF[static_cast<std::size_t>(off - f.BUFOFF)]);
    if (chunk.empty() || off < chunkoff || off >= chunkoff + static_cast<long long>(chunk.size())) {
        long long start = off >= 4096 ? off - 4095 : 0;
        chunk.assign(static_cast<std::size_t>(off - start + 1), 0);
        long long here = f.BUFOFF + static_cast<long long>(f.TAIL);
        if (!seek_to(f, start) || std::fread(chunk.data(), 1, chunk.size(), f.FP) != chunk.size() ||
            !seek_to(f, here))
            fatal(IOKIND::READ_FAILURE, f.NAME);
        chunkoff = start;
    }
    return static_cast<unsigned char>(chunk[static_cast<std::size_t>(off - chunkoff)]);
}

} // namespace

TEXTFILE::~TEXTFILE() {
    if (FP != nullptr) std::fclose(FP);
}

// Closes what f held and makes it a fresh file record for name.
static void reset(TEXTFILE& f, const std::string& name) {
    if (f.FP != nullptr) std::fclose(f.FP);
    f.FP = nullptr;
    f.NAME = name;
    f.WRITING = false;
    f.ATEND = false;
    f.HEAD = f.TAIL = 0;
    f.BUFOFF = 0;
}

void open_to_read(TEXTFILE& f, const std::string& name) {
    reset(f, name);
    f.FP = std::fopen(name.c_str(), "rb");
    if (f.FP == nullptr) {
        struct stat st;
        fatal(stat(name.c_str(), &st) == 0 ? IOKIND::OPEN_FAILURE : IOKIND::FILE_NOT_FOUND, name);
    }
#ifndef _WIN32
    // A directory opens here and then fails every read, which would pass for an empty file;
    // on Windows it cannot be opened at all. Refuse it as Windows does.
    struct stat st;
    if (fstat(fileno(f.FP), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f.FP);
        f.FP = nullptr;
        fatal(IOKIND::OPEN_FAILURE, name);
    }
#endif
}

void open_to_replace(TEXTFILE& f, const std::string& name) {
    reset(f, name);
    f.WRITING = true;
    f.FP = std::fopen(name.c_str(), "wb");
    if (f.FP == nullptr) fatal(IOKIND::OPEN_FAILURE, name);
    std::setvbuf(f.FP, nullptr, _IOFBF, BUFSIZE);
}

void close_file(TEXTFILE& f) {
    if (f.FP == nullptr) return;
    bool failed = f.WRITING && (std::fflush(f.FP) != 0 || std::ferror(f.FP));
    failed = std::fclose(f.FP) != 0 && f.WRITING ? true : failed;
    f.FP = nullptr;
    if (failed) fatal(IOKIND::WRITE_FAILURE, f.NAME);
}

void read_line(TEXTFILE& f, std::string& buf, int& status) {
    status = 1;
    if (f.FP == nullptr || f.WRITING || f.ATEND) return;
    buf.assign(LINELEN, ' ');
    std::size_t total = 0;  // characters of the line met so far
    bool any = false;       // a character or a line feed was met
    bool failed = false;
    bool lastcr = false;    // the last character met is a carriage return
    for (;;) {
        if (f.HEAD == f.TAIL && !refill(f, failed)) break;
        const char* start = f.BUF.data() + f.HEAD;
        std::size_t avail = f.TAIL - f.HEAD;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        std::size_t len = lf != nullptr ? static_cast<std::size_t>(lf - start) : avail;
        if (len > 0) {
            any = true;
            if (total < LINELEN) {
                std::size_t take = std::min(len, LINELEN - total);
                buf.replace(total, take, start, take);
            }
            total += len;
            lastcr = start[len - 1] == '\r';
        }
        f.HEAD += len;
        if (lf != nullptr) {
            any = true;
            ++f.HEAD;
            // One carriage return right before the line feed belongs to the line end.
            if (lastcr && total <= LINELEN) buf[total - 1] = ' ';
            break;
        }
    }
    if (failed) return;
    if (!any) {
        f.ATEND = true;
        return;
    }
    status = 0;
}

void read_line(TEXTFILE& f, std::string& buf) {
    int status = 0;
    read_line(f, buf, status);
    if (status != 0) {
        bool end = f.ATEND || f.FP == nullptr || (!std::ferror(f.FP) && std::feof(f.FP));
        fatal(end ? IOKIND::END_OF_FILE : IOKIND::READ_FAILURE, f.NAME);
    }
}

void step_back(TEXTFILE& f) {
    if (f.FP == nullptr || f.WRITING || f.ATEND) return;
    long long here = f.BUFOFF + static_cast<long long>(f.HEAD);
    if (here == 0) return;
    // The record before this position starts after the line feed before its own end.
    std::vector<char> chunk;
    long long chunkoff = 0;
    long long p = here - 1;
    if (byte_at(f, p, chunk, chunkoff) == '\n') --p;
    while (p >= 0 && byte_at(f, p, chunk, chunkoff) != '\n') --p;
    reposition(f, p + 1);
}

namespace {

// The first occurrence of text in the n bytes at p, or null.
const char* find_bytes(const char* p, std::size_t n, std::string_view text) {
#ifdef __GLIBC__
    return static_cast<const char*>(memmem(p, n, text.data(), text.size()));
#else
    std::size_t at = std::string_view(p, n).find(text);
    return at == std::string_view::npos ? nullptr : p + at;
#endif
}

} // namespace

bool find_line(TEXTFILE& f, std::string_view text) {
    // A text that ends in a non-blank can match neither the blanks that fill the buffer nor
    // the blank left by a carriage return before the line feed, so it occurs in a line's buffer
    // exactly when it occurs in the line's bytes within their first 200.
    bool direct = !text.empty() && text.size() <= LINELEN && text.back() != ' ' &&
                  text.find_first_of("\r\n") == std::string_view::npos;
    if (!direct) {
        std::string line;
        int status = 0;
        for (;;) {
            read_line(f, line, status);
            if (status != 0) return false;
            if (line.find(text) != std::string::npos) {
                step_back(f);
                return true;
            }
        }
    }
    if (f.FP == nullptr || f.WRITING || f.ATEND) return false;
    if (f.BUF.size() != BUFSIZE) f.BUF.resize(BUFSIZE);
    long long linestart = f.BUFOFF + static_cast<long long>(f.HEAD); // file offset of the line
    std::size_t from = f.HEAD; // the search goes on here in the buffer
    for (;;) {
        const char* base = f.BUF.data();
        while (from < f.TAIL) {
            const char* hit = find_bytes(base + from, f.TAIL - from, text);
            if (hit == nullptr) break;
            std::size_t h = static_cast<std::size_t>(hit - base);
            // The hit's line begins after the last line feed before it.
            long long lo = linestart - f.BUFOFF;
            std::size_t stop = lo > 0 ? static_cast<std::size_t>(lo) : 0;
            std::size_t k = h;
            while (k > stop && base[k - 1] != '\n') --k;
            if (k > stop) linestart = f.BUFOFF + static_cast<long long>(k);
            long long column = f.BUFOFF + static_cast<long long>(h) - linestart;
            if (column + static_cast<long long>(text.size()) <= static_cast<long long>(LINELEN)) {
                reposition(f, linestart);
                return true;
            }
            // Beyond the 200th character: every later hit in this line is too. Next line.
            const void* lf = std::memchr(base + h, '\n', f.TAIL - h);
            if (lf == nullptr) {
                from = f.TAIL;
                break;
            }
            from = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
            linestart = f.BUFOFF + static_cast<long long>(from);
        }
        // The line the next piece goes on with begins after this piece's last line feed.
        std::size_t k = f.TAIL;
        while (k > from && base[k - 1] != '\n') --k;
        if (k > from) linestart = f.BUFOFF + static_cast<long long>(k);
        // Keep the bytes a hit may begin in, then read on after them.
        std::size_t carry = std::min(f.TAIL - from, text.size() - 1);
        std::size_t keepfrom = f.TAIL - carry;
        std::memmove(f.BUF.data(), f.BUF.data() + keepfrom, carry);
        f.BUFOFF += static_cast<long long>(keepfrom);
        f.TAIL = carry;
        f.HEAD = 0;
        from = 0;
        std::size_t got = std::fread(f.BUF.data() + carry, 1, BUFSIZE - carry, f.FP);
        f.TAIL += got;
        if (got == 0) {
            // Every line has been read: the file is at its end, unless the read failed.
            f.HEAD = f.TAIL;
            f.ATEND = !std::ferror(f.FP);
            return false;
        }
    }
}

void write_formatted(TEXTFILE& f, std::string_view fmt, const FVALUE* values, std::size_t n) {
    // "(a)" with one text is every line of a deck: write it as it stands, without the parse.
    if (fmt == "(a)" && n == 1 && values[0].KIND == FVALUE::TEXT) {
        write_text_line(f, values[0].S);
        return;
    }
    for (const std::string& line : format_lines(fmt, values, n)) write_text_line(f, line);
}

void write_text_line(TEXTFILE& f, std::string_view line) {
    if (f.FP == nullptr || !f.WRITING) fatal(IOKIND::WRITE_FAILURE, f.NAME);
    // One call for the line and its end when it fits a deck line's room, as nearly all do.
    char joined[LINELEN + 8];
    if (line.size() <= LINELEN) {
        std::memcpy(joined, line.data(), line.size());
        std::memcpy(joined + line.size(), EOL.data(), EOL.size());
        std::size_t n = line.size() + EOL.size();
        if (std::fwrite(joined, 1, n, f.FP) != n) fatal(IOKIND::WRITE_FAILURE, f.NAME);
        return;
    }
    if (std::fwrite(line.data(), 1, line.size(), f.FP) != line.size() ||
        std::fwrite(EOL.data(), 1, EOL.size(), f.FP) != EOL.size())
        fatal(IOKIND::WRITE_FAILURE, f.NAME);
}
