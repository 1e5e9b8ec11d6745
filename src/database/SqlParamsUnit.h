#pragma once

#include "database/FieldTypeUnit.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Named parameters of a statement (":lpunpp"), as derived from its text.
// The text is turned into positional form once; a name used twice binds
// both places.
class TSqlParams {
public:
    struct TParam {
        QString name;
        QVariant value; // invalid variant = SQL NULL
        TFieldType dataType = TFieldType::Unknown;
    };

    // Parses text; the result holds the positional text and the names.
    void Parse(const QString &text);
    void Clear();
    // Takes text as it stands, without looking for parameters in it.
    void SetVerbatim(const QString &text);
    bool Verbatim() const { return m_verbatim; }

    const QString &PositionalText() const { return m_positional; }
    int Count() const { return static_cast<int>(m_params.size()); }
    bool Exists(const QString &name) const { return IndexOf(name) >= 0; }
    int IndexOf(const QString &name) const;
    TParam &At(int index) { return m_params[index]; }
    const TParam &At(int index) const { return m_params[index]; }
    // Parameter by name; an empty name is the first one. Throws EDatabaseError.
    TParam &ByName(const QString &name);
    const TParam &ByName(const QString &name) const;
    // Parameter index for each placeholder of the positional text.
    const QVector<int> &Placeholders() const { return m_placeholders; }
    // The value as the database should receive it (type applied).
    static QVariant BindValue(const TParam &param);
    void RemoveAll();

private:
    QString m_positional;
    bool m_verbatim = false;
    QVector<TParam> m_params;
    QVector<int> m_placeholders;
};
