#include "criterion.h"

#include <cstring>
#include <string>

#include "fatal.h"

Criterion criterion_setting(const char* value) {
    if (value == nullptr || *value == '\0' || std::strcmp(value, "j2") == 0) return Criterion::j2;
    if (std::strcmp(value, "ip") == 0) return Criterion::ip;
    fatal(ErrorKind::bad_setting,
          std::string("RANGE_CRITERION=\"") + value + "\" is neither j2 nor ip");
}

int criterion_jobs(Criterion c) { return c == Criterion::ip ? 2 : 3; }

const char* criterion_name(Criterion c) { return c == Criterion::ip ? "ip" : "j2"; }
