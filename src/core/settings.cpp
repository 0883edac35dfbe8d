/*
 * Defines the settings declared in the header and gives them their start-up values. Settings
 * without an initializer stay zero until SetSettingDefaults runs, so it must be called before any
 * of them is read. IntegerMode is the one setting it leaves alone, so calling it again does not
 * undo the "Integer" statement.
 */
#include "core/settings.h"

namespace zandrel {

bool Timing;
bool IntegerMode = false;
int ArrayInitialIndex;
bool PushAfterErrors;
bool SymmetricModular;
bool UglyPrinting;
bool MonomialDisplay;
bool InformativeComments;
bool InterruptAnytime;
bool ExtraLine;
bool DisplayResults;
bool NoModOutReadin;
bool HenselCRT;
bool BlockChpoly;
bool HenselDoubleCheck;
bool NonNegativeMod;
bool DiskVirtualMemory;
bool AdjointCRT;
bool CloseInputOnError;
bool ExtraVerbosity;
bool LaurentPolys;
bool CommandInterrupt;
int32_t detcutoff;
int32_t DisplaySize;
int32_t DisplayWidth;
int32_t simplest_poly_cutoff;
int32_t hgcd_cut;
int32_t poly_cutoff;
int32_t fast_division_cutoff;
int32_t AuxFactor1;
int32_t AuxFactor2;
int32_t LagrangeMass;
int32_t LagrangeMassThird;
int32_t GaussBareiss;
int32_t StashLevel;
char CommentChar = '`';

void SetSettingDefaults() {
  Timing = false;
  ArrayInitialIndex = 1;
  PushAfterErrors = false;
  SymmetricModular = true;
  UglyPrinting = false;
  MonomialDisplay = false;
  InformativeComments = false;
  InterruptAnytime = false;
  ExtraLine = true;
  DisplayResults = true;
  NoModOutReadin = false;
  HenselCRT = true;
  BlockChpoly = true;
  HenselDoubleCheck = true;
  NonNegativeMod = true;
  DiskVirtualMemory = false;
  AdjointCRT = true;
  CloseInputOnError = false;
  ExtraVerbosity = false;
  LaurentPolys = false;
  CommandInterrupt = true;
  detcutoff = -1;
  DisplaySize = 5;
  DisplayWidth = 86;
  simplest_poly_cutoff = 140;
  hgcd_cut = 7000;
  poly_cutoff = 8;
  fast_division_cutoff = 6;
  AuxFactor1 = 400;
  AuxFactor2 = 100;
  LagrangeMass = 5000;
  // Derived only after LagrangeMass is set: 5000 / 33 truncates to 151. A later change to
  // LagrangeMass does not update it.
  LagrangeMassThird = LagrangeMass / 33;
  GaussBareiss = 0;
  StashLevel = 0;
  // Reset as well as initialized, so a second call restores the backquote after a switch to the
  // backslash.
  CommentChar = '`';
}

}  // namespace zandrel
