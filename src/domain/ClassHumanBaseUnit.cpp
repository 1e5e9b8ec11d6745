/*
 * Keeps a person's SNILS, surname, given name, patronymic, sex and birth date, and checks them.
 * While AutoCorrect is on, the setters tidy what they store: name parts become upper-case Cyrillic
 * letters, blanks and dashes, and the SNILS is regrouped from its digits. The Check methods add
 * coded lines to Errors or Warnings and return false when they add any line, a warning included;
 * clearFirst empties Messages beforehand. The birth date is an owned TClassDate without intervals,
 * read by Age, CheckBirthDate and the patronymic rule in CheckNames.
 */
#include "domain/ClassHumanBaseUnit.h"

#include "foundation/CFUnit.h"
#include "foundation/ClockUnit.h"

#include <cmath>

namespace {

// Used with KeepChars so that only ASCII digits of a SNILS are kept.
const QString kDigits = QStringLiteral("0123456789");

bool IsNameChar(QChar c)
{
    // Blank, dash, Ё, ё and the Cyrillic letters А-я.
    const char16_t u = c.unicode();
    // Ё and ё lie outside the range А-я, hence the separate tests; Latin letters, digits and
    // apostrophes are rejected.
    return u == u' ' || u == u'-' || u == 0x0401 || u == 0x0451 || (u >= 0x0410 && u <= 0x044F);
}

bool HasOption(const QString &options, const char *marker)
{
    // Markers match in any case and at any place in options, so "[fam_empty]" counts too.
    return options.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

// The name part with each apostrophe that stands between two letters taken
// out: what is left must be a clean name part (Д'АРТАНЬЯН, О'НИЛ).
QString WithoutInnerApostrophes(const QString &part)
{
    QString result;
    for (qsizetype i = 0; i < part.size(); ++i) {
        // "Д'АРТАНЬЯН" becomes "ДАРТАНЬЯН"; an apostrophe at either end or beside a dash or blank
        // stays and then fails the name test.
        const bool inner = part[i] == QLatin1Char('\'') && i > 0 && i + 1 < part.size() && part[i - 1].isLetter() &&
                           part[i + 1].isLetter();
        if (!inner)
            result.append(part[i]);
    }
    return result;
}

bool EndsWithAny(const QString &text, std::initializer_list<const char16_t *> endings)
{
    for (const char16_t *ending : endings)
        if (text.endsWith(QString::fromUtf16(ending)))
            return true;
    return false;
}

} // namespace

// OneLetterNames holds the letters that may stand alone as a name part when CheckNames gets
// "[FIO_SHORT]".
TClassHumanBase::TClassHumanBase() : OneLetterNames(QStringLiteral("ИОУЫЮЯ")), m_dr(MakeObject<TClassDate>(false))
{
    SetVersion(QStringLiteral("TClassHumanBase"), QStringLiteral("1.0.0.11"), QStringLiteral("15.06.2011\\04.09.2019"));
    Clear();
}

TClassHumanBase::~TClassHumanBase() = default;

void TClassHumanBase::Clear()
{
    TClassBaseOne::Clear();
    m_ss.clear();
    m_fam.clear();
    m_im.clear();
    m_ot.clear();
    // -1 marks an unset sex; CheckSex accepts only 0 and 1.
    Sex = -1;
    m_dr->Clear();
}

void TClassHumanBase::Assign(const TClassBaseOne *source)
{
    TClassBaseOne::Assign(source);
    const auto *human = dynamic_cast<const TClassHumanBase *>(source);
    if (!human)
        return;
    m_ss = human->m_ss;
    m_fam = human->m_fam;
    m_im = human->m_im;
    m_ot = human->m_ot;
    Sex = human->Sex;
    m_dr->Assign(human->m_dr.get());
}

void TClassHumanBase::SetSS(const QString &text)
{
    // With AutoCorrect off the text is stored exactly as given, so the checks may see lower case,
    // Latin letters or loose digits.
    m_ss = AutoCorrect ? FormatSnils(text) : text;
}

void TClassHumanBase::SetFam(const QString &text)
{
    m_fam = AutoCorrect ? NormalizeNamePart(text) : text;
}

void TClassHumanBase::SetIm(const QString &text)
{
    m_im = AutoCorrect ? NormalizeNamePart(text) : text;
}

void TClassHumanBase::SetOt(const QString &text)
{
    m_ot = AutoCorrect ? NormalizeNamePart(text) : text;
}

int TClassHumanBase::Age() const
{
    // -2 means no birth date; -1 means a birth date after today.
    if (m_dr->IsEmpty())
        return -2;
    const TDateTime today = TClock::Today();
    if (m_dr->Value > today)
        return -1;
    // Divides by an average year of 365.25 days: 3652 days gives 9.998, cut down to 9.
    return static_cast<int>(std::trunc((today - m_dr->Value) / 365.25));
}

QString TClassHumanBase::NormalizeNamePart(const QString &text)
{
    QString result;
    // Upper-casing comes before filtering so lower-case Cyrillic is kept: " петров-водкин1 " gives
    // "ПЕТРОВ-ВОДКИН".
    for (const QChar c : text.toUpper().trimmed())
        if (IsNameChar(c))
            result.append(c);
    result = TClassCFString::CollapseRepeats(result, QStringList{QStringLiteral(" "), QStringLiteral("-")});
    // A part that is only a dash counts as no name.
    return result == QLatin1String("-") ? QString() : result;
}

QString TClassHumanBase::FormatSnils(const QString &text)
{
    // "12345678901" gives "123-456-789 01"; a shorter run is grouped as far as it goes ("12345"
    // gives "123-45"); more than 11 digits gives an empty text.
    const QString d = TClassCFString::KeepChars(text, kDigits);
    const qsizetype n = d.size();
    if (n <= 3)
        return d;
    if (n <= 6)
        return d.left(3) + QLatin1Char('-') + d.mid(3);
    if (n <= 9)
        return d.left(3) + QLatin1Char('-') + d.mid(3, 3) + QLatin1Char('-') + d.mid(6);
    if (n <= 11)
        return d.left(3) + QLatin1Char('-') + d.mid(3, 3) + QLatin1Char('-') + d.mid(6, 3) + QLatin1Char(' ') +
               d.mid(9);
    return QString();
}

bool TClassHumanBase::IsValidSnils(const QString &text)
{
    const QString d = TClassCFString::KeepChars(text, kDigits);
    // Eleven zeros are rejected outright.
    if (d.size() != 11 || d.count(QLatin1Char('0')) == 11)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (d[i].unicode() - u'0') * (9 - i);
    // Digits 123456789 weigh 9 down to 1 and sum to 165, and 165 % 101 is 64, so "123-456-789 64"
    // passes; a remainder of 100 needs the check digits "00".
    int check = sum % 101;
    if (check == 100)
        check = 0;
    return check == d.mid(9, 2).toInt();
}

bool TClassHumanBase::CheckSex(bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    if (Sex == 0 || Sex == 1)
        return true;
    Errors().Add(QStringLiteral("[SEX].[C1].[Значение \"ПОЛ\"(м\\ж) некоректно.]"));
    return false;
}

bool TClassHumanBase::CheckSS(bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    // An empty SNILS passes; only a filled one is checked.
    if (m_ss.isEmpty() || IsValidSnils(m_ss))
        return true;
    Errors().Add(QStringLiteral("[SS].[C1].[Некорректный СНИЛС.]"));
    return false;
}

bool TClassHumanBase::CheckBirthDate(bool clearFirst, bool working)
{
    if (clearFirst)
        Messages.Clear();
    if (m_dr->IsEmpty()) {
        Errors().Add(QStringLiteral("[DR].[C1].[Некорректная дата рождения.]"));
        return false;
    }
    // A future birth date is reported on its own and age checks are skipped.
    if (m_dr->Value > TClock::Today()) {
        Errors().Add(QStringLiteral("[DR].[C2].[Дата рождения указана будущим числом.]"));
        return false;
    }
    const int age = Age();
    // For a working person the age must lie from 14 to 100; above 80 is a warning, and the call
    // still returns false.
    if (working) {
        if (age > 100) {
            Errors().Add(QStringLiteral("[DR].[C5].[Указан возраст работающего более 100 лет.]"));
            return false;
        }
        if (age < 14) {
            Errors().Add(QStringLiteral("[DR].[C6].[Указан возраст работающего меньше 14 лет.]"));
            return false;
        }
        if (age > 80) {
            Warnings().Add(QStringLiteral("[DR].[W2].[Указан возраст работающего более 80 лет.]"));
            return false;
        }
        return true;
    }
    // Without the working flag there is no lower age bound: above 110 is an error, above 100 a
    // warning.
    if (age > 110) {
        Errors().Add(QStringLiteral("[DR].[C4].[Указан возраст более 110 лет.]"));
        return false;
    }
    if (age > 100) {
        Warnings().Add(QStringLiteral("[DR].[W1].[Указан возраст более 100 лет.]"));
        return false;
    }
    return true;
}

bool TClassHumanBase::CheckNames(bool clearFirst, const QString &options)
{
    if (clearFirst)
        Messages.Clear();
    // The counts taken here let the result reflect only the lines this call adds, even when
    // clearFirst is false.
    const int errors = Errors().Count();
    const int warnings = Warnings().Count();
    try {
        const bool famEmptyOk = HasOption(options, "[FAM_EMPTY]");
        const bool imEmptyOk = HasOption(options, "[IM_EMPTY]");
        const bool otEmptyOk = HasOption(options, "[OT_EMPTY]");
        const bool noEndings = HasOption(options, "[W_EMPTY]");
        const bool shortOk = HasOption(options, "[FIO_SHORT]");
        const bool apostropheOk = HasOption(options, "[APOSTROPHE]");
        const QLatin1Char dash('-');

        auto clean = [apostropheOk](const QString &part) {
            const QString letters = apostropheOk ? WithoutInnerApostrophes(part) : part;
            return letters == NormalizeNamePart(letters);
        };
        // A part is clean when normalising it changes nothing, so lower case, Latin letters or
        // stray characters fail; apostrophes between letters are allowed only with "[APOSTROPHE]".
        if (!clean(m_fam) || !clean(m_im) || !clean(m_ot))
            Errors().Add(QStringLiteral("[FIO].[C1].[Фамилия, Имя или Отчество имеют некорректные символы.]"));

        // A name part shorter than two letters: missing, one letter, or wrong.
        auto checkLength = [&](const QString &part, bool emptyOk, const QString &emptyLine, const QString &oneLine,
                               const QString &badLine) {
            // Names of two or more characters need no length check.
            if (part.size() >= 2)
                return;
            if (part.isEmpty() && emptyOk)
                Warnings().Add(emptyLine);
            else if (part.size() == 1 && shortOk && OneLetterNames.contains(part[0]))
                Warnings().Add(oneLine);
            else
                Errors().Add(badLine);
        };
        // Both parts empty gives one error and skips the per-part length checks.
        if (m_fam.isEmpty() && m_im.isEmpty()) {
            Errors().Add(QStringLiteral("[FIO].[C11].[Пустые фамилия и имя.]"));
        } else {
            checkLength(m_fam, famEmptyOk, QStringLiteral("[FIO].[W9].[Отсутствует фамилия.]"),
                        QStringLiteral("[FIO].[W5].[Длина Фамилии один символ.]"),
                        QStringLiteral("[FIO].[C2].[Недопустимая длина Фамилии.]"));
            checkLength(m_im, imEmptyOk, QStringLiteral("[FIO].[W8].[Отсутствует имя.]"),
                        QStringLiteral("[FIO].[W6].[Длина Имени один символ.]"),
                        QStringLiteral("[FIO].[C3].[Недопустимая длина Имени.]"));
        }

        // An empty patronymic is handled further down; here only a single letter is judged.
        if (m_ot.size() == 1) {
            if (shortOk && OneLetterNames.contains(m_ot[0]))
                Warnings().Add(QStringLiteral("[FIO].[W7].[Длина Отчества один символ.]"));
            else
                Errors().Add(QStringLiteral("[FIO].[C4].[Недопустимая длина Отчествa.]"));
        }

        if (m_fam.startsWith(dash) || m_fam.endsWith(dash))
            Errors().Add(QStringLiteral("[FIO].[C5].[Нет буквы перед\\после дефиса в поле с Фамилией.]"));
        if (m_im.startsWith(dash) || m_im.endsWith(dash))
            Errors().Add(QStringLiteral("[FIO].[C6].[Нет буквы перед\\после дефиса в поле с Именем.]"));
        if (!m_ot.isEmpty() && (m_ot.startsWith(dash) || m_ot.endsWith(dash)))
            Errors().Add(QStringLiteral("[FIO].[C7].[Нет буквы перед\\после дефиса в поле с Отчеством.]"));

        if (!m_ot.isEmpty()) {
            if (!noEndings) {
                // Sex 0 with a patronymic ending in "ИЧ", or Sex 1 with one ending in "НА" or
                // "КАЯ", is an error unless "[W_EMPTY]" is given.
                if (Sex == 0 && EndsWithAny(m_ot, {u"ИЧ"}))
                    Errors().Add(QStringLiteral("[FIO].[C8].[Выбран женский пол - отчество оканчивается \"ИЧ\".]"));
                if (Sex == 1 && EndsWithAny(m_ot, {u"НА", u"КАЯ"}))
                    Errors().Add(
                        QStringLiteral("[FIO].[C9].[Выбран мужской пол - отчество оканчивается \"НА\" или \"КАЯ\".]"));
            }
        } else if (!otEmptyOk) {
            // People born before 1960 often have no patronymic on record.
            if (m_dr->IsEmpty() || m_dr->Year < 1960)
                Warnings().Add(QStringLiteral("[FIO].[W1].[Отстутствует Отчество (ДР<1960г).]"));
            else
                Errors().Add(QStringLiteral("[FIO].[C10].[Отстутствует Отчество (ДР>=1960г).]"));
        }

        // Mismatches between sex and surname ending are only warnings, unlike the patronymic rules
        // above.
        if (!noEndings) {
            if (Sex == 0 && EndsWithAny(m_fam, {u"ОВ", u"ЕВ"}))
                Warnings().Add(
                    QStringLiteral("[FIO].[W2].[Выбран женский пол - фамилия оканчивается \"ОВ\" или \"ЕВ\".]"));
            if (Sex == 1 && EndsWithAny(m_fam, {u"ВА", u"НА", u"АЯ"}))
                Warnings().Add(QStringLiteral(
                    "[FIO].[W3].[Выбран мужской пол - фамилия оканчивается \"ВА\", \"НА\" или \"АЯ\".]"));
        }

        const QString separators = QStringLiteral(" -");
        // "САЛТЫКОВ-ЩЕДРИН" has one separator and passes; "ДЕ ЛА ФУЭНТЕ" has two blanks and gets a
        // warning.
        if (TClassCFString::CountChars(m_fam, separators) >= 2 || TClassCFString::CountChars(m_im, separators) >= 2 ||
            TClassCFString::CountChars(m_ot, separators) >= 2)
            Warnings().Add(QStringLiteral("[FIO].[W4].[Имеется более одного пробела\\дефиса в поле с ФИО.]"));
    } catch (const std::exception &) {
        // Lines added before the exception stay in Messages.
        return false;
    }
    // A warning added by this call also makes the result false.
    return Errors().Count() == errors && Warnings().Count() == warnings;
}
