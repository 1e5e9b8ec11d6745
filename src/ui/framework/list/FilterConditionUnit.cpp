/*
 * Turns a filter kind, a field expression and the user's text into a fragment of an SQL where
 * clause. ParseKind splits the kind into a kind and an option, ApplyOption cleans the text by that
 * option, and Build picks the shape of the condition. Most kinds give " and field …" to append to
 * existing conditions, while EMBED and NOOP hand back the field as a template. Quoting goes
 * through Literal and LikePattern, which double apostrophes; LikePattern also escapes %, _ and
 * backslash.
 */
#include "ui/framework/list/FilterConditionUnit.h"

#include <QRegularExpression>

namespace FilterCondition {

namespace {

const QChar kEscape = QLatin1Char('\\');

// Only runs of spaces shrink to one; tabs and other blanks stay as they are.
QString CollapseBlanks(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QString result = text;
    result.replace(blanks, QStringLiteral(" "));
    return result;
}

QStringList Words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Accepts the Cyrillic letters А–я, plus Ё and ё.
bool IsCp1251Letter(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0401 || u == 0x0451 || (u >= 0x0410 && u <= 0x044F);
}

// The readable address of the row of alias, upper-cased: region, district,
// city, settlement, street, house (and, with room, the flat), each part left
// out when the codes say there is none.
QString AddressExpression(const QString &alias, bool withRoom)
{
    const QString a = alias;
    auto cityName = [](const QString &code) {
        return QStringLiteral("(select name||' '||sokr from city where city_id=%1)").arg(code);
    };
    // Each level of city_id is looked up by keeping its leading characters and padding with zeros:
    // characters 1–2, then 1–5, then 1–8, then the whole code. A level is skipped when its own
    // segment is all zeros. The "upper(" opened here is closed at the end.
    QString sql =
        QStringLiteral(" and upper( case when substring(%1.city_id from 1 for 2)='00' then '' else %2||', ' end")
            .arg(a, cityName(QStringLiteral("substring(%1.city_id from 1 for 2)||'000000000'").arg(a)));
    sql += QStringLiteral("||case when substring(%1.city_id from 3 for 3)='000' then '' else %2||', ' end")
               .arg(a, cityName(QStringLiteral("substring(%1.city_id from 1 for 5)||'000000'").arg(a)));
    sql += QStringLiteral("||case when substring(%1.city_id from 6 for 3)='000' then '' else %2||', ' end")
               .arg(a, cityName(QStringLiteral("substring(%1.city_id from 1 for 8)||'000'").arg(a)));
    sql += QStringLiteral("||case when substring(%1.city_id from 9 for 3)='000' then '' else %2||', ' end")
               .arg(a, cityName(QStringLiteral("%1.city_id").arg(a)));
    sql +=
        QStringLiteral("||case when %1.street_id is null or %1.street_id='0000' then '' else "
                       "(select name||' '||sokr from street where city_id=%1.city_id and street_id=%1.street_id) end")
            .arg(a);
    // House 0 stands for the whole street: it has no house part.
    sql += QStringLiteral("||case when coalesce(%1.house,0)=0 then '' else "
                          "', дом '||%1.house||case when coalesce(%1.ind_house,'')='' then '' else "
                          "'/'||%1.ind_house end end")
               .arg(a);
    if (withRoom)
        sql += QStringLiteral("||case when coalesce(cast(%1.room as varchar(20)),'')='' then '' else "
                              "', кв '||%1.room||case when coalesce(%1.ind_room,'')='' then '' else "
                              "'/'||%1.ind_room end end")
                   .arg(a);
    return sql + QStringLiteral(")");
}

// " and expr like 'word%'" for each tag <Fk>expr</Fk> of field and word k
// of the text (the last tag takes the rest).
QString MultiCondition(const QString &field, const QString &text, bool anyStart)
{
    // Counting "<F" finds only opening tags, since closing ones start with "</F". Example: field
    // "<F1>a.fam</F1><F2>a.nam</F2>" with text "ivan petr nik" gives a.fam like 'ivan%' and a.nam
    // like 'petr nik%'.
    const int tags = static_cast<int>(field.count(QStringLiteral("<F")));
    const QStringList words = Words(text);
    QString condition;
    for (int k = 1; k <= tags; ++k) {
        QString word;
        if (k < tags)
            word = words.value(k - 1);
        else if (words.size() >= k)
            word = words.mid(k - 1).join(QLatin1Char(' '));
        if (word.isEmpty())
            continue;
        const QString open = QStringLiteral("<F%1>").arg(k);
        const QString close = QStringLiteral("</F%1>").arg(k);
        const qsizetype from = field.indexOf(open);
        // A tag with no matching close after its open adds nothing, and so does a tag with no word
        // left for it.
        const qsizetype to = from < 0 ? -1 : field.indexOf(close, from + open.size());
        if (from < 0 || to < 0)
            continue;
        const QString expr = field.mid(from + open.size(), to - from - open.size());
        condition += QStringLiteral(" and ") + expr + QStringLiteral(" like ") + LikePattern({word}, anyStart, true);
    }
    return condition;
}

} // namespace

TKind ParseKind(const QString &kindText)
{
    // "like . stay_chr" gives {LIKE, STAY_CHR}. A kind with no dot has an empty option, and TRIO
    // is treated as MULTI_S.STAY_CHR.
    const QStringList pieces = kindText.trimmed().toUpper().split(QLatin1Char('.'));
    TKind kind{pieces.value(0).trimmed(), pieces.value(1).trimmed()};
    if (kind.kind == QStringLiteral("TRIO"))
        kind = {QStringLiteral("MULTI_S"), QStringLiteral("STAY_CHR")};
    return kind;
}

QString Literal(const QString &text)
{
    QString doubled = text;
    // O'NIL becomes 'O''NIL'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString LikePattern(const QStringList &words, bool anyStart, bool anyEnd)
{
    bool escaped = false;
    QStringList parts;
    for (const QString &word : words) {
        QString part;
        for (const QChar c : word) {
            // Escaping comes before apostrophes are doubled. Words {"50%", "x"} with both
            // wildcards give '%50\%%x%' escape '\'; the escape clause is added only when something
            // was escaped.
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kEscape) {
                part += kEscape;
                escaped = true;
            }
            part += c;
        }
        parts << part;
    }
    const QString wild = QStringLiteral("%");
    QString pattern = (anyStart ? wild : QString()) + parts.join(wild) + (anyEnd ? wild : QString());
    pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString literal = QLatin1Char('\'') + pattern + QLatin1Char('\'');
    if (escaped)
        literal += QStringLiteral(" escape '\\'");
    return literal;
}

QString ApplyOption(const QString &option, const QString &text)
{
    QString result;
    if (option == QStringLiteral("DEL_NUM")) {
        // QChar::isDigit covers every Unicode decimal digit, not only 0–9.
        for (const QChar c : text)
            if (!c.isDigit())
                result += c;
        return result;
    }
    if (option == QStringLiteral("STAY_CHR")) {
        for (const QChar c : text) {
            const bool latin =
                (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
            // The apostrophe belongs to names (Д'АРТАНЬЯН, О'НИЛ); it reaches
            // the statement doubled, as any typed text does.
            const bool punctuation =
                c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\'');
            if (punctuation || latin || IsCp1251Letter(c))
                result += c;
        }
        return result;
    }
    // Any other option, including an empty one, leaves the text unchanged.
    return text;
}

// text is both input and output. The caller gets it back trimmed, cleaned by the option and, for
// the later kinds, with blanks collapsed; NOOP empties it. An empty result means no condition.
QString Build(const QString &kindText, const QString &field, QString &text)
{
    const TKind k = ParseKind(kindText);
    if (k.kind == QStringLiteral("OTHER"))
        return QString();
    if (k.kind == QStringLiteral("NOOP")) {
        text.clear();
        return field;
    }
    text = text.trimmed();
    if (text.isEmpty())
        return QString();
    text = ApplyOption(k.option, text);
    const QString andField = QStringLiteral(" and ") + field;

    // These kinds test for emptiness again because an option can strip every character, e.g.
    // DEL_NUM on "123".
    if (k.kind == QStringLiteral("EQUAL"))
        return text.isEmpty() ? QString() : andField + QStringLiteral("=") + Literal(text);
    if (k.kind == QStringLiteral("STARTING"))
        return text.isEmpty() ? QString() : andField + QStringLiteral(" like ") + LikePattern({text}, false, true);
    if (k.kind == QStringLiteral("LIKE"))
        return text.isEmpty() ? QString() : andField + QStringLiteral(" like ") + LikePattern({text}, true, true);
    if (k.kind == QStringLiteral("EMBED")) {
        // The host's template puts the text inside a literal of its own.
        QString doubled = text;
        doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
        QString condition = field;
        // Every ":###:" in the template is replaced. No " and " is added, and blanks in the text
        // are not collapsed for this kind.
        return condition.replace(QStringLiteral(":###:"), doubled);
    }

    text = CollapseBlanks(text).trimmed();
    if (text.isEmpty())
        return QString();
    // The text "a  b" becomes field in ('a','b').
    if (k.kind == QStringLiteral("EQUAL_IN")) {
        QStringList quoted;
        for (const QString &word : Words(text))
            quoted << Literal(word);
        return andField + QStringLiteral(" in (") + quoted.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    // The text "ab cd" gives like '%ab%cd%': the words in order, with anything between them.
    if (k.kind == QStringLiteral("LIKE_SPACED"))
        return andField + QStringLiteral(" like ") + LikePattern(Words(text), true, true);
    if (k.kind == QStringLiteral("MULTI_S") || k.kind == QStringLiteral("MULTI_L"))
        return MultiCondition(field, text, k.kind == QStringLiteral("MULTI_L"));
    if (k.kind == QStringLiteral("ADDRESS_HOME") || k.kind == QStringLiteral("ADDRESS")) {
        // Here field is the row alias, and the text is upper-cased to match the upper-cased
        // address.
        text = text.toUpper();
        return AddressExpression(field, k.kind == QStringLiteral("ADDRESS")) + QStringLiteral(" like ") +
               LikePattern(Words(text), true, true);
    }
    // Unknown kinds give no condition.
    return QString();
}

} // namespace FilterCondition
