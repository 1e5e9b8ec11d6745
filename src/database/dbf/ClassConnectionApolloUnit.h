#pragma once

#include "database/ClassConnectionBaseUnit.h"

#include <QByteArray>
#include <vector>

class TApolloDataSet;

// Connection to one DBF table: the table is its result set, read record by
// record. Statements are commands instead of SQL: "OEM=TRUE"/"OEM=FALSE"
// choose the code page of the text, and "CREATE" (or the three steps
// "CREATENEW", "CREATEFIELD", "CREATEEXEC") writes a new empty table.
class TClassConnectionApollo : public TClassConnectionBase {
public:
    explicit TClassConnectionApollo(TComponent *component = nullptr);
    ~TClassConnectionApollo() override;

    void SetConnection(TComponent *component) override;
    QString GetSQL() const override;
    void SetSQL(const QString &text) override;
    bool GetConnected() override;
    // Opening a missing or damaged file throws EDatabaseError after putting
    // its message in Errors.
    void SetConnected(bool value) override;
    QString GetDatabaseName() const override;
    void SetDatabaseName(const QString &name) override;
    void FetchAll() override;
    // The parameter operations write into the named field of the current
    // record (an empty name is the first field).
    void SetParamValue(const QVariant &value, const QString &name = QString()) override;
    void SetParamFromField(const TField &field, const QString &name = QString()) override;
    void ClearParam(const QString &name = QString()) override;
    bool Execute(const QString &command = QString()) override;
    int RecordCount(bool fetchAll = false) override;
    void Clear() override;

    TApolloDataSet *Table() const;

    static void Register();

private:
    struct TNewField {
        QByteArray name;
        char type = 'C';
        int width = 0;
        int decimals = 0;
    };
    struct TNewTable {
        bool defined = false;
        QString path;
        int driver = 0;
        int fieldCount = 0;
        std::vector<TNewField> fields;
    };

    TField &TargetField(const QString &name) const;
    bool CmdCreate();
    bool CmdCreateNew(const QString &text);
    bool CmdCreateField(const QString &text);
    bool CmdCreateExec();
    bool WriteNewTable();

    QString m_command;
    TNewTable m_new;
};
