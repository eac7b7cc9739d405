// The settings and the first-run flag, kept in the appended block at the end of the program's
// own file. Each operation opens the file, takes its current length, and closes it again;
// every write replaces the whole file in one step, so the program file is never left
// half-written.
//
// An installed program that the user cannot change (Machine::userSettingsDirectory set) keeps
// the user's settings record, in the same 183-byte layout, and the first-run flag in files of
// that directory instead, each written by atomic replacement and read in preference to the
// block when present.
//
// The block is known by its contents (the sound drivers' identification lines at their places
// and the help text behind them). A program file without it (too short, cut off, or with
// bytes appended behind the block) has no settings to read or write: the error trap gets
// error 63 (bad record number), nothing is written, and the program goes on with the
// distributed settings.
#pragma once

#include <cstdint>
#include <string>

#include "startup/appended_block.h"
#include "state/program_state.h"
#include "ui/console.h"

namespace quill {

// The distributed settings record into ProgramState; applies the colour scheme.
void ApplyDistributedSettings(ProgramState& state);

// The record into ProgramState's settings, the screen height and the reader colours, then the
// colour scheme. Values are taken as they stand, except those that would pick outside a
// table (colour scheme, printer port, default extraction, stored colours), which take the
// distributed value of their field; a height code other than 0, 1 or 2 gives 25 rows.
void ApplySettingsRecord(const SettingsRecord& record, ProgramState& state);
// ProgramState's settings as the record to store, with the height code of screenRows.
SettingsRecord SettingsRecordOf(const ProgramState& state);

// Reads the settings record of the program's own file into ProgramState and applies the
// colour scheme. When the record cannot be read, the distributed settings are used.
void LoadSettings(ui::Console& console);
// Writes bytes 0..176 of the settings record from ProgramState (the stored colours are left
// as they are), then applies the colour scheme again. 0, or the error that kept the record
// from the file (the error trap has it too).
[[nodiscard]] int SaveSettings(ui::Console& console);

// The distributed settings written into the store in use (the user's own settings file when
// Machine::userSettingsDirectory is set, else the program file), the first-run flag left as it
// is. `store` receives the file written. 0, or the error that kept the record from it.
[[nodiscard]] int ResetSettings(ui::Console& console, std::string& store);

// The first-run flag: 0 before the first-run configuration has been shown, 1 afterwards.
// A flag that cannot be read counts as 1, so a program without its block starts normally.
int ReadFirstRunFlag(ui::Console& console);
// 0, or the error that kept the flag from the file.
[[nodiscard]] int SetFirstRunFlag(ui::Console& console);

// `size` bytes of the program's own file at `fromEnd` bytes before its end (the pieces of the
// appended block). False when the file cannot be read or is shorter than the block;
// the error trap has the error.
bool ReadOwnFileTail(ui::Console& console, uint64_t fromEnd, std::size_t size, std::string& bytes);

}  // namespace quill
