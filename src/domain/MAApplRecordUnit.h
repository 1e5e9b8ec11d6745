#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassHumanBaseUnit.h"
#include "domain/ClassPolicyUnit.h"

#include <QDate>
#include <memory>

// One attachment application (a row of ma_appl) as its editor holds it: the
// application's own data, the person's policy and the person. It reads and
// writes the row, checks it before saving and looks for applications that
// would duplicate it. The checks speak through the person's message lists
// (critical lines in Errors, doubts in Warnings); the database failures
// through the record's own Errors.
//
// Every value reaches the statements as a bound parameter.
class TMAApplRecord : public TClassBaseDB {
public:
    explicit TMAApplRecord(TComponent *owner = nullptr);
    ~TMAApplRecord() override;

    // Empty for an application not yet saved.
    QString guid;
    int lpunpp = 0;
    // 1 attachment, 2 detachment.
    int rtype = 1;
    QString n_at;
    QDate d_at;
    int status = 0;
    // The sector of an attachment (0 when none is chosen) and its age
    // category (0 adults, 1 children, 2 both; -1 unknown).
    int sectype_id = 0;
    int idsect = 0;
    int sectorAtp = -1;
    QString cmt;

    TClassPolicy &Policy() { return *m_policy; }
    const TClassPolicy &Policy() const { return *m_policy; }
    TClassHumanBase &Person() { return *m_person; }
    const TClassHumanBase &Person() const { return *m_person; }

    // The longest note kept.
    static constexpr int kNoteLength = 100;
    // An application date older than this many days is only a warning.
    static constexpr int kStaleDays = 35;

    bool HasSector() const { return sectype_id > 0 && idsect > 0; }

    bool Load(const QString &applGuid);
    // One more than the largest whole number among the institution's
    // applications of the date (1 when there is none); -1 when the query
    // failed.
    int NextNumber(int lpuCode, const QDate &date);

    // The checks before saving, in the order the user reads them; the
    // person's lists are cleared first. True when nothing critical was found.
    bool Validate();

    // How many other applications of the institution have the same number
    // and date, the same policy, the same person (names, sex and birth
    // date); -1 when the query failed.
    int CountSameNumber();
    int CountSamePolicy();
    int CountSamePerson();

    // Inserts a new application (with a new GUID) or updates this one;
    // either way it is unprocessed again. The caller commits.
    bool Save();

    void SetConnection(TComponent *component) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    // The first column of the first row as an integer; -1 on failure.
    int Count(const QString &sql, const QVariantList &values, const QStringList &names);
    // " and guid<>:guid" for an application already saved.
    QString NotThis(QVariantList &values, QStringList &names) const;

    std::unique_ptr<TClassPolicy> m_policy;
    std::unique_ptr<TClassHumanBase> m_person;
};
