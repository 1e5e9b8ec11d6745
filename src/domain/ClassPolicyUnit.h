#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassSMOUnit.h"

#include <QDate>
#include <QStringList>
#include <memory>

// A person's compulsory insurance policy: its kind, series and number, and
// the rules each kind sets for them.
//
// Kinds: "1" old-style policy (series "ЛР", digits), "2" temporary
// certificate (series of three digits, digits), "3" unified policy number
// (ЕНП: no series, 16 digits whose characters 3 to 10 encode the holder's
// birth date and sex).
class TClassPolicy : public TClassBaseDB {
public:
    explicit TClassPolicy(TComponent *owner = nullptr);
    ~TClassPolicy() override;

    QString vpolis;
    QString spolis;
    QString npolis;
    TClassSMO &SMO() { return *m_smo; }
    const TClassSMO &SMO() const { return *m_smo; }

    // The series of an old-style policy.
    static QString OldSeries();

    // The input as it is stored: series and number trimmed, an old-style
    // policy without series gets "ЛР", a unified number loses its series.
    void Normalize();

    // What blocks a policy: the lines "[C1].[...]" (kind), "[C2].[...]"
    // (number), "[C3].[...]" (series), in that order; empty when it is
    // good. The kind may be given as NormalizePolicyKind reads it.
    static QStringList CheckPolicy(const QString &kind, const QString &series, const QString &number);
    // What is only doubtful: "[W1].[...]" when a unified number does not
    // encode the birth date and sex (given as 0 or 1). Nothing is said for
    // other kinds, another sex or no birth date.
    static QStringList CheckEnpFacet(const QString &kind, const QString &series, const QDate &birthDate, int sex,
                                     const QString &number);

    void SetConnection(TComponent *component) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    std::unique_ptr<TClassSMO> m_smo;
};
