// The global settings, changed by the "&" commands and shown by the status display.
#pragma once

#include <cstdint>

namespace zandrel {

extern bool Timing;
extern int ArrayInitialIndex;
extern bool PushAfterErrors;
extern bool SymmetricModular;
extern bool UglyPrinting;
extern bool MonomialDisplay;
extern bool InformativeComments;
extern bool InterruptAnytime;
extern bool ExtraLine;
extern bool DisplayResults;
extern bool NoModOutReadin;
extern bool HenselCRT;
extern bool BlockChpoly;
extern bool HenselDoubleCheck;
extern bool NonNegativeMod;
extern bool DiskVirtualMemory;
extern bool AdjointCRT;
extern bool CloseInputOnError;
extern bool ExtraVerbosity;
extern bool LaurentPolys;
extern bool CommandInterrupt;
extern int32_t detcutoff;
extern int32_t DisplaySize;
extern int32_t DisplayWidth;
extern int32_t simplest_poly_cutoff;
extern int32_t hgcd_cut;
extern int32_t poly_cutoff;
// The divisor's term count below which the fast univariate division goes back to long division.
extern int32_t fast_division_cutoff;
extern int32_t AuxFactor1;
extern int32_t AuxFactor2;
extern int32_t LagrangeMass;
extern int32_t LagrangeMassThird;  // LagrangeMass div 33
extern int32_t GaussBareiss;
extern int32_t StashLevel;
// The comment character, which also marks a line broken inside a value: the backquote, or the
// backslash in ugly printing.
extern char CommentChar;

// Integer mode of stored code (after the statement "Integer"): the interpreter evaluates on machine
// integers, and the dense matrix product forms its entries as wrapping 32-bit sums.
extern bool IntegerMode;

// Every setting to its start-up default.
void SetSettingDefaults();

}  // namespace zandrel
