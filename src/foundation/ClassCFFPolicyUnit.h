#pragma once

#include <QDate>
#include <QString>

// The rules of the compulsory insurance policy that need no database: the
// kind of the policy document, and the part of a unified policy number
// (ЕНП) that encodes the holder's birth date and sex (its "facet").
// Stateless, as the other utility classes; TCF::Policy() hands out one
// object, and TCFF names the class for the callers that use it directly.
class TClassCFFPolicy {
public:
    // "1" or "С" give "1" (old-style policy), "2" or "В" give "2" (temporary
    // certificate), "3" or "П" give "3" (unified number); anything else "".
    static QString NormalizePolicyKind(const QString &kind);
    // Characters 3 to 10 of a number of exactly 16 characters; otherwise "".
    static QString GetEnpFacet(const QString &number);
    // The eight digits a unified number carries for a holder of this sex
    // (0 female, 1 male) born on birthDate; "" without a valid date.
    static QString MakeEnpFacet(int sex, const QDate &birthDate);
    // Each digit d becomes 9 - d; other characters stay.
    static QString InvertDigits(const QString &digits);
    // Fill characters before the text, then its last width characters.
    static QString PadLeft(const QString &text, int width, QChar fill);
};

using TCFF = TClassCFFPolicy;
