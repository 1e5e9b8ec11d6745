#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>
#include <functional>

class IInfoView;
class TClassConnectionBase;
class TClassMainSettings;
class TComponent;

// Reference loading: the fund's LPU.DBF, CITY.DBF and STREET.DBF, loose or
// in a ZIP or RAR archive, replace the rows of the tables lpu, city and
// street. Cities and streets of other regions stay out.
//
// Each file is one transaction on the main connection: its table is emptied
// and filled, then committed; a file that fails halfway is rolled back and
// its table keeps the rows it had. The file is read in large blocks, a
// record of another region is left by its bytes before any field is
// decoded, and the kept rows go to the engine many to a statement
// (TBatchInsert); a row the engine refuses is counted and left out.
class TClassRefLoader : public TClassBaseOne {
public:
    // main: the main connection (Firebird); dbfTable: the DBF component the
    // file connection is made on.
    TClassRefLoader(TClassMainSettings &settings, TClassConnectionBase &main, TComponent *dbfTable);
    ~TClassRefLoader() override;

    // Called at the end of LoadReferences, whatever happened.
    std::function<void()> RefreshLists;

    // The known names in the order of loading.
    static const QStringList &KnownFiles();

    // The menu handler "Загрузка справочников": asks for a file, unpacks or
    // copies it into the temporary folder, loads every known file found
    // and shows the log until the user closes it. True when a file was
    // chosen and every known file in it loaded.
    bool LoadReferences();
    // Loads one file: true with the result line, or false with the error.
    bool LoadReferenceFile(const QString &path, QString &result, QString &error);

    // Where LoadReferenceFile reports; its own hidden log when unset.
    IInfoView *Log = nullptr;

    // A file kind: its name, table, insert and field rules.
    struct TKind;

private:
    bool LoadKind(const TKind &kind, const QString &path, QString &result, QString &error);
    bool RunInLog(const QString &source, bool isArchive);

    TClassMainSettings &m_settings;
    TClassConnectionBase &m_main;
    TComponent *m_dbfTable;
};
