// range-report: what a journal (RANGE_JOURNAL) of Rangefit and Rangewalk runs holds.
//
//   range-report JOURNAL [--csv FILE] [--svg FILE] [--deck FILE]
//
// Prints the evaluations sorted by w, each computation (the same decks) once with how often it
// was taken, the point of smallest J^2 and the warnings that make a tuned w doubtful. --csv
// writes one row per evaluation (record), --svg the picture of J and J^2 against
// w, --deck the neutral deck at the best w, ready for the production job. A journal that cannot
// be read ends it with the message and status of the programs themselves (16).
#include <cstdio>
#include <fstream>
#include <string>

#include "fatal.h"
#include "journal.h"
#include "report.h"
#include "scanplot.h"

namespace {

const char* const usage = "usage: range-report JOURNAL [--csv FILE] [--svg FILE] [--deck FILE]";

// Writes the bytes to the file; fatal (open failure, write failure) naming it.
void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) fatal(ErrorKind::open_failure, name);
    out << bytes;
    out.close();
    if (!out) fatal(ErrorKind::write_failure, name);
}

int range_report(int argc, char** argv) {
    std::string journal, csv, svg, deck;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* target = a == "--csv" ? &csv : a == "--svg" ? &svg : a == "--deck" ? &deck : nullptr;
        if (a == "-h" || a == "--help") {
            std::printf("%s\n", usage);
            return 0;
        }
        if (target != nullptr) {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                fatal(ErrorKind::bad_setting, a + " needs a file name (" + usage + ")");
            *target = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            fatal(ErrorKind::bad_setting, "unknown option " + a + " (" + usage + ")");
        } else if (journal.empty() && !a.empty()) {
            journal = a;
        } else {
            fatal(ErrorKind::bad_setting, "one journal only (" + std::string(usage) + ")");
        }
    }
    if (journal.empty()) fatal(ErrorKind::bad_setting, std::string("no journal named (") + usage + ")");

    std::vector<JournalRecord> records = read_journal(journal, "range-report", true).records;
    std::fputs(report_text(journal, records).c_str(), stdout);
    std::fflush(stdout);

    const JournalRecord* best = best_record(records);
    if ((!svg.empty() || !deck.empty()) && best == nullptr)
        fatal(ErrorKind::bad_setting, journal + " holds no evaluation to draw or take a deck from");
    if (!csv.empty()) write_file(csv, report_csv(records));
    if (!svg.empty()) write_file(svg, scanplot::svg(plot_points(records), "J and J^2 against w: " + journal));
    if (!deck.empty()) {
        const std::string* neutral = nullptr;
        for (const auto& [name, bytes] : best->decks)
            if (name == "N") neutral = &bytes;
        if (neutral == nullptr)
            fatal(ErrorKind::unreadable_journal, journal + " line " + std::to_string(best->line) +
                                                     ": no deck \"N\"");
        write_file(deck, *neutral);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return range_report(argc, argv);
    } catch (const FatalError& e) {
        return report_fatal("range-report", e);
    }
}
