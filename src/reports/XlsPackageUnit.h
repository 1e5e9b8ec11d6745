#pragma once

#include <QString>

// The spreadsheet library stores a result with every formula (0 when it is
// not told one), and LibreOffice shows stored results of .xlsx files as they
// are, without computing: "=1+1" would read 0. Formulas whose result the
// program cannot know are written with this marker as their result, and the
// finished file is repacked without those results, so that every
// spreadsheet computes them when it opens the file.
namespace XlsPackage {

// The result a formula is written with when the sheet must compute it.
inline constexpr const char *kNoResult = "#QV-NO-RESULT#";

// Removes the marked results from the worksheets of the file, in place;
// false with the reason in error.
bool DropMarkedResults(const QString &fileName, QString &error);

} // namespace XlsPackage
