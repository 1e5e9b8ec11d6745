#pragma once

#include "domain/ClassDateUnit.h"

#include <memory>

// A person: insurance number (СНИЛС), names, sex and birth date, with the
// checks that sector doctors and insured persons share.
class TClassHumanBase : public TClassBaseOne {
public:
    TClassHumanBase();
    ~TClassHumanBase() override;

    const QString &ss() const { return m_ss; }
    const QString &fam() const { return m_fam; }
    const QString &im() const { return m_im; }
    const QString &ot() const { return m_ot; }
    // 0 female, 1 male, -1 not given.
    int Sex = -1;
    TClassDate &dr() { return *m_dr; }
    const TClassDate &dr() const { return *m_dr; }
    // Letters with which a one-letter name part is only a warning.
    const QString OneLetterNames;

    void SetSS(const QString &text);
    void SetFam(const QString &text);
    void SetIm(const QString &text);
    void SetOt(const QString &text);

    // Whole years up to today (the program clock); -2 without a birth date,
    // -1 for a birth date after today.
    int Age() const;

    bool CheckSex(bool clearFirst);
    bool CheckSS(bool clearFirst);
    bool CheckBirthDate(bool clearFirst, bool working);
    // options may hold [FAM_EMPTY], [IM_EMPTY], [OT_EMPTY], [W_EMPTY] and
    // [FIO_SHORT], in any letter case; [APOSTROPHE] accepts an apostrophe
    // between two letters of a name part (Д'АРТАНЬЯН).
    bool CheckNames(bool clearFirst, const QString &options);

    static QString NormalizeNamePart(const QString &text);
    // 123-456-789 01 from the digits of text.
    static QString FormatSnils(const QString &text);
    static bool IsValidSnils(const QString &text);

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    QString m_ss;
    QString m_fam;
    QString m_im;
    QString m_ot;
    std::unique_ptr<TClassDate> m_dr;
};
