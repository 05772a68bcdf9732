// The template the whole-run tests start from: water, a neutral singlet.
#pragma once

inline const char* const TEMPLATE = "%mem=1GB\n"
                                    "# LC-wPBE/6-31G(d) scf=tight\n"
                                    "\n"
                                    "water\n"
                                    "\n"
                                    "0 1\n"
                                    "O   0.000000   0.000000   0.117300\n"
                                    "H   0.000000   0.757200  -0.469200\n"
                                    "H   0.000000  -0.757200  -0.469200\n"
                                    "\n";
