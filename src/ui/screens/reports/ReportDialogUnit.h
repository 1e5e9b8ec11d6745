#pragma once

class QWidget;
class TComponent;
class TClassLpu;
class TClassMainSettings;
class TClassSector;

// The reports of the main menu "Отчеты" in one call each: the dialog
// "Выбор параметров" (report file, institution, sector, report), its checks,
// the blank form written to the report file, then the report itself.
//
// kind 1 is R1, the address list of sector (its institution shown beside
// it); kind 2 is R2, the addresses of institution that are not optimal (no
// sector). The report folder is remembered in the settings ("Report",
// "R1.Dir"); the form is Templates/RList.json of the program folder. True
// when a report was written and opened.
bool RunReportDialog(QWidget *owner, TComponent *connection, int kind, TClassSector *sector, TClassLpu *lpu,
                     TClassMainSettings &settings);
