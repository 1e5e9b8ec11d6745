#pragma once

#include <QString>

class TClassReportParam;

// The two sector reports, written over the report form "RList" (sheets "R1"
// and "R2") into the report file of the parameters and opened for the user.
// Each logs its steps in the information window; a failure during the work
// ends there with "Ошибка!!!" for the user to read, a refusal before it with
// an error box. True when the report was written and opened.
//
// R1: the address list of one sector (parameters' sector guid), grouped by
// district, city, settlement and street, the houses of a street in one cell,
// and a signature line for the chief physician.
bool BuildReportR1(TClassReportParam &params);
// R2: the addresses of the whole institution (parameters' institution) that
// are not optimal: crossings between sectors, then redundant entries.
bool BuildReportR2(TClassReportParam &params);

// Before either report runs: its form must read, and its file must be one a
// report may take the place of (a free name, or a file; never a folder or a
// device). The report file itself is not touched: an earlier report stays
// until the new one is whole. False with the message for the user.
bool CheckReportFiles(const TClassReportParam &params, QString *error);

// The report form's file name in the program's Templates folder.
inline constexpr const char *kReportTemplateName = "RList.json";
