// A g16 for the evaluation benchmark that does no work at all: it writes one fixed listing,
// in one write, to the file named second on its command line ("g16 N.gjf N.out").
#include <cstdio>

static const char LISTING[] =
    " Entering Gaussian System, Link 0=g16\n"
    " SCF Done:  E(RLC-wPBE) =  -76.3808000000     A.U. after   10 cycles\n"
    " Alpha  occ. eigenvalues --  -19.20718  -1.01571  -0.53283  -0.37622  -0.29000\n"
    " Alpha virt. eigenvalues --    0.04233   0.12581   0.52912   0.58740   0.90512\n"
    " Normal termination of Gaussian 16.\n";

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return 2;
    std::fwrite(LISTING, 1, sizeof LISTING - 1, f);
    return std::fclose(f) == 0 ? 0 : 2;
}
