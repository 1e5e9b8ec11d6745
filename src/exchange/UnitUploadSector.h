#pragma once

#include <QString>

class TClassLpu;
class TClassMainSettings;

// The exports of an institution's sectors and attachment applications:
// each asks the user through the information window and the file dialog,
// writes its exchange file, packs it into the archive the user chose and
// leaves the archive alone in that folder.
//
// The menu items of the main window (sectors) and of the application list
// (applications) call the two From...Menu operations with the item's kind
// and refresh themselves afterwards. A sector kind other than 1, 2 or 3
// does nothing. Every routine does nothing for an empty institution and
// reports through the UI seam only; the results tell whether an archive
// was written.
namespace UnitUploadSector {

// Sector files: 1 the merge file between workplaces, 2 the full file for
// the fund, 3 the doctor and department update for the fund.
enum TSectorKind : int { kSectorMerge = 1, kSectorFund = 2, kSectorAttributes = 3 };
// Application files: 1 the file for the fund, anything else the merge file.
enum TApplKind : int { kApplFund = 1, kApplMerge = 2 };

// The main window's sector items: the archive support, a chosen
// institution and, for the fund's files, a fund holder; then UploadSectors.
bool ExportSectorsFromMenu(TClassMainSettings &settings, const TClassLpu *lpu, int kind);
// The application list's items: a chosen institution that holds a fund;
// then UploadAppl.
bool ExportApplFromMenu(const TClassLpu *lpu, int kind);

// The checks of the sectors, the confirmation, the choice of the archive,
// the file and the archive. True when the archive was written.
bool UploadSectors(const TClassLpu &lpu, int kind);
// The sector file of mode (kind - 1) at xmlPath, its ECP naming the
// archive. True when it was written and passed its schema; otherwise the
// reason in error. A full file for the fund (mode 1) raises the sectors'
// export counters in the open transaction: the caller commits once the
// archive is in place, or rolls back.
bool WriteSectorsFile(const QString &xmlPath, const QString &archivePath, const TClassLpu &lpu, int mode,
                      QString *error = nullptr);

// The checks of the new applications (status 0), the confirmation, the
// choice of the archive, the file and the archive. True when the archive
// was written; the exported applications are then marked sent (status 1)
// with the archive's name.
bool UploadAppl(const TClassLpu &lpu, int kind);
// The application file of every new application at xmlPath. When it passed
// its schema the applications are marked sent in the open transaction,
// which the caller commits once the archive is in place, or rolls back.
bool WriteApplFile(const QString &xmlPath, const QString &archivePath, const TClassLpu &lpu, QString *error = nullptr);

} // namespace UnitUploadSector
