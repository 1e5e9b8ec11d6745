// Person checks: insurance number, names with their options, birth date and
// age on a fixed day of the program clock.

#include "domain/ClassHumanBaseUnit.h"
#include "foundation/ClockUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

// The day every age here is counted to.
const QDate kToday(2024, 6, 15);

// Builds a person from name parts, a Sex code and a birth text. An empty birth text skips
// dr().SetDateText. Autocorrect is off by default, as the lower-case names row shows, so the texts
// are stored as given.
std::unique_ptr<TClassHumanBase> Person(const QString &fam, const QString &im, const QString &ot, int sex,
                                        const QString &birth)
{
    auto p = MakeObject<TClassHumanBase>();
    p->SetFam(fam);
    p->SetIm(im);
    p->SetOt(ot);
    p->Sex = sex;
    if (!birth.isEmpty())
        p->dr().SetDateText(birth);
    return p;
}

// kToday minus whole years, plus a day offset, as dd.MM.yyyy. YearsAgo(40, 7) is 22.06.1984, a
// week before the 40th birthday; a negative offset puts the birthday just behind kToday.
QString YearsAgo(int years, int days = 0)
{
    return kToday.addYears(-years).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestClassHumanBase : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error));
        // Fixing the program clock at 10:30 on kToday makes every age and future-date check
        // repeatable. cleanup clears it before stopping the frame.
        TClock::SetFixed(QDateTime(kToday, QTime(10, 30)));
    }
    void cleanup()
    {
        TClock::ClearFixed();
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    void clearState()
    {
        auto p = Person(QStringLiteral("ИВАНОВ"), QStringLiteral("ИВАН"), QString(), 1, QStringLiteral("01.01.1980"));
        p->SetSS(QStringLiteral("11223344595"));
        p->Clear();
        QVERIFY(p->ss().isEmpty());
        QVERIFY(p->fam().isEmpty());
        // Clear sets Sex to -1 and empties dr().
        QCOMPARE(p->Sex, -1);
        QVERIFY(p->dr().IsEmpty());
        // Version is untouched by Clear.
        QCOMPARE(p->Version, QStringLiteral("1.0.0.11"));
    }

    // clang-format off
    void formatSnils_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Digits are grouped 3-3-3 with dashes, and a space goes before the last two. Shorter
        // inputs get a separator only where a digit follows it, so "11223" gives "112-23".
        QTest::newRow("eleven digits") << "11223344595" << "112-233-445 95";
        QTest::newRow("ten digits") << "1122334459" << "112-233-445 9";
        QTest::newRow("nine") << "112233445" << "112-233-445";
        QTest::newRow("seven") << "1122334" << "112-233-4";
        QTest::newRow("six") << "112233" << "112-233";
        QTest::newRow("five") << "11223" << "112-23";
        QTest::newRow("four") << "1122" << "112-2";
        QTest::newRow("three") << "112" << "112";
        QTest::newRow("one") << "1" << "1";
        QTest::newRow("none") << "" << "";
        // Twelve digits give an empty result; text already in the grouped form comes back
        // unchanged.
        QTest::newRow("twelve") << "112233445951" << "";
        QTest::newRow("already formatted") << "112-233-445 95" << "112-233-445 95";
    }
    // clang-format on
    void formatSnils()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TClassHumanBase::FormatSnils(text), expected);
    }

    // clang-format off
    void isValidSnils_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // 1*9+1*8+2*7+2*6+3*5+3*4+4*3+4*2+5*1 = 95
        QTest::newRow("sum 95") << "11223344595" << true;
        QTest::newRow("sum 95, formatted") << "112-233-445 95" << true;
        // Same weighted sum of 95 as above, so check digits 96 fail.
        QTest::newRow("sum 95, wrong check") << "11223344596" << false;
        // 9*9+2*8 = 97... 1*9+0+0+0+0+0+0+0+1*1 = 10
        QTest::newRow("sum 10") << "10000000110" << true;
        // 9*9+2*8+0*7+0+0+0+0+0+4*1 = 101: check 00 only.
        QTest::newRow("sum 101, check 00") << "92000000400" << true;
        // A sum of 100 or 101 is checked against 00 only, so 01 fails.
        QTest::newRow("sum 101, check 01") << "92000000401" << false;
        // 9*9+2*8+3*1 = 100: read as 0.
        QTest::newRow("sum 100, check 00") << "92000000300" << true;
        // Check digits 10 do not match a sum of 100, which only 00 stands for.
        QTest::newRow("sum 100, check 100 impossible") << "92000000310" << false;
        // 9*9+9*8+9*7+9*6+9*5 = 315; 315 mod 101 = 12.
        QTest::newRow("sum 315") << "99999000012" << true;
        // Eleven zeros fail even though a zero sum agrees with check 00.
        QTest::newRow("eleven zeros") << "00000000000" << false;
        // Any length other than eleven digits fails before the sum matters.
        QTest::newRow("ten digits") << "1122334459" << false;
        QTest::newRow("twelve digits") << "112233445950" << false;
    }
    // clang-format on
    void isValidSnils()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(TClassHumanBase::IsValidSnils(text), valid);
    }

    void checkSSAndSex()
    {
        auto p = MakeObject<TClassHumanBase>();
        QVERIFY(p->CheckSS(true)); // empty passes
        p->SetSS(QStringLiteral("11223344596"));
        QVERIFY(!p->CheckSS(true));
        // Lines take the form [field].[code].[text], with C codes for errors and W codes for
        // warnings.
        QCOMPARE(p->Errors().GetText(), QStringLiteral("[SS].[C1].[Некорректный СНИЛС.]"));
        p->SetAutoCorrect(true);
        // With autocorrect on, SetSS stores the grouped form, and that form still validates.
        p->SetSS(QStringLiteral("11223344595"));
        QCOMPARE(p->ss(), QStringLiteral("112-233-445 95"));
        QVERIFY(p->CheckSS(true));

        // Sex was never set on this object, and that value fails; 0 passes, while 2 fails like the
        // unset value.
        QVERIFY(!p->CheckSex(true));
        QCOMPARE(p->Errors().GetText(), QStringLiteral("[SEX].[C1].[Значение \"ПОЛ\"(м\\ж) некоректно.]"));
        p->Sex = 0;
        QVERIFY(p->CheckSex(true));
        p->Sex = 2;
        QVERIFY(!p->CheckSex(true));
    }

    // clang-format off
    void normalizeNamePart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Trims, upper-cases (ё becomes Ё) and drops digits, Latin letters and apostrophes.
        // Doubled dashes and blanks collapse to one, so "Ива1нов-Smith" keeps the dash left behind
        // when Smith is dropped.
        QTest::newRow("lower case, blanks") << "  иванов " << "ИВАНОВ";
        QTest::newRow("ё") << "Пётр" << "ПЁТР";
        QTest::newRow("digits and Latin dropped") << "Ива1нов-Smith" << "ИВАНОВ-";
        QTest::newRow("doubled blanks and dashes") << "ИВАНОВ--  ПЕТРОВ" << "ИВАНОВ- ПЕТРОВ";
        // A lone dash between blanks reduces to nothing.
        QTest::newRow("single dash") << " - " << "";
        QTest::newRow("apostrophe dropped") << "О'НИЛ" << "ОНИЛ";
    }
    // clang-format on
    void normalizeNamePart()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TClassHumanBase::NormalizeNamePart(text), expected);
    }

    // clang-format off
    void checkNames_data()
    {
        QTest::addColumn<QString>("fam");
        QTest::addColumn<QString>("im");
        QTest::addColumn<QString>("ot");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        // Together these options turn a one-letter name part from an error into a warning for some
        // letters, and switch off the patronymic-ending check, as the rows below show.
        const QString doctor = QStringLiteral("[W_EMPTY][FIO_SHORT]");
        const QString b1980 = QStringLiteral("01.01.1980");

        // Each row lists the exact error and warning lines in order. CheckNames returns true only
        // when both lists come out empty.
        QTest::newRow("clean man") << "ИВАНОВ" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << "" << QStringList()
                                   << QStringList();
        QTest::newRow("clean woman") << "ИВАНОВА" << "МАРИЯ" << "ПЕТРОВНА" << 0 << b1980 << "" << QStringList()
                                     << QStringList();
        QTest::newRow("bad characters") << "ИВАНОВ1" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                        << QStringList{"[FIO].[C1].[Фамилия, Имя или Отчество имеют некорректные "
                                                       "символы.]"}
                                        << QStringList();
        // With autocorrect off, lower-case letters count as bad characters rather than being
        // raised.
        QTest::newRow("lower case is not clean") << "Иванов" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                                 << QStringList{"[FIO].[C1].[Фамилия, Имя или Отчество имеют "
                                                                "некорректные символы.]"}
                                                 << QStringList();
        QTest::newRow("both names empty") << "" << "" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                          << QStringList{"[FIO].[C11].[Пустые фамилия и имя.]"} << QStringList();
        // Under the option, a one-letter surname Ю is only warning W5, yet Б stays error C2, so
        // the option covers particular letters, not every single letter.
        QTest::newRow("surname Ю with short option") << "Ю" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << doctor
                                                     << QStringList()
                                                     << QStringList{"[FIO].[W5].[Длина Фамилии один символ.]"};
        QTest::newRow("surname Б with short option") << "Б" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << doctor
                                                     << QStringList{"[FIO].[C2].[Недопустимая длина Фамилии.]"}
                                                     << QStringList();
        // Without the option, the same Ю is the length error.
        QTest::newRow("surname Ю without option") << "Ю" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                                  << QStringList{"[FIO].[C2].[Недопустимая длина Фамилии.]"}
                                                  << QStringList();
        // [fam_empty] turns an empty surname into warning W9; without it an empty surname fails
        // the same length rule as a too-short one.
        QTest::newRow("empty surname allowed") << "" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << "[fam_empty]"
                                               << QStringList() << QStringList{"[FIO].[W9].[Отсутствует фамилия.]"};
        QTest::newRow("empty surname") << "" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                       << QStringList{"[FIO].[C2].[Недопустимая длина Фамилии.]"} << QStringList();
        QTest::newRow("empty first name allowed") << "ИВАНОВ" << "" << "ИВАНОВИЧ" << 1 << b1980 << "[IM_EMPTY]"
                                                  << QStringList() << QStringList{"[FIO].[W8].[Отсутствует имя.]"};
        QTest::newRow("first name Я") << "ИВАНОВ" << "Я" << "ИВАНОВИЧ" << 1 << b1980 << doctor << QStringList()
                                      << QStringList{"[FIO].[W6].[Длина Имени один символ.]"};
        QTest::newRow("first name П") << "ИВАНОВ" << "П" << "ИВАНОВИЧ" << 1 << b1980 << doctor
                                      << QStringList{"[FIO].[C3].[Недопустимая длина Имени.]"} << QStringList();
        QTest::newRow("patronymic И") << "ИВАНОВ" << "ПЕТР" << "И" << 1 << b1980 << doctor << QStringList()
                                      << QStringList{"[FIO].[W7].[Длина Отчества один символ.]"};
        // The expected word ends in the Latin 'a' from QLatin1Char, so the message must contain
        // exactly that character.
        QTest::newRow("patronymic П") << "ИВАНОВ" << "ПЕТР" << "П" << 1 << b1980 << doctor
                                      << QStringList{QStringLiteral("[FIO].[C4].[Недопустимая длина Отчеств") +
                                                     QLatin1Char('a') + QStringLiteral(".]")}
                                      << QStringList();
        // A dash at either end of a part gives one error per part, in surname, first name,
        // patronymic order, even under the doctor options.
        QTest::newRow("dashes at the ends") << "-ИВАНОВ" << "ПЕТР-" << "-ИВАНОВИЧ" << 1 << b1980 << doctor
                                            << QStringList{"[FIO].[C5].[Нет буквы перед\\после дефиса в поле с "
                                                           "Фамилией.]",
                                                           "[FIO].[C6].[Нет буквы перед\\после дефиса в поле с "
                                                           "Именем.]",
                                                           "[FIO].[C7].[Нет буквы перед\\после дефиса в поле с "
                                                           "Отчеством.]"}
                                            << QStringList();
        // Sex 0 with a patronymic in ИЧ, and sex 1 with one in КАЯ, are errors. The doctor options
        // switch this ending check off, as the row after these shows.
        QTest::newRow("woman with ИЧ") << "ИВАНОВА" << "МАРИЯ" << "ПЕТРОВИЧ" << 0 << b1980 << ""
                                       << QStringList{"[FIO].[C8].[Выбран женский пол - отчество оканчивается "
                                                      "\"ИЧ\".]"}
                                       << QStringList();
        QTest::newRow("man with КАЯ") << "ИВАНОВ" << "ПЕТР" << "ЗАКАМСКАЯ" << 1 << b1980 << ""
                                      << QStringList{"[FIO].[C9].[Выбран мужской пол - отчество оканчивается "
                                                     "\"НА\" или \"КАЯ\".]"}
                                      << QStringList();
        QTest::newRow("man with КАЯ, endings off") << "ИВАНОВ" << "ПЕТР" << "ЗАКАМСКАЯ" << 1 << b1980 << doctor
                                                   << QStringList() << QStringList();
        // Surname endings that disagree with Sex give only warnings.
        QTest::newRow("woman with ОВ") << "ИВАНОВ" << "МАРИЯ" << "ПЕТРОВНА" << 0 << b1980 << "" << QStringList()
                                       << QStringList{"[FIO].[W2].[Выбран женский пол - фамилия оканчивается "
                                                      "\"ОВ\" или \"ЕВ\".]"};
        QTest::newRow("man with ВА") << "ИВАНОВА" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << "" << QStringList()
                                     << QStringList{"[FIO].[W3].[Выбран мужской пол - фамилия оканчивается \"ВА\", "
                                                    "\"НА\" или \"АЯ\".]"};
        // A missing patronymic depends on the birth year: before 1960 it is warning W1, from 1960
        // on it is error C10. With no birth date the warning is chosen.
        QTest::newRow("no patronymic, born 1955") << "ИВАНОВ" << "ПЕТР" << "" << 1 << "01.01.1955" << ""
                                                  << QStringList()
                                                  << QStringList{"[FIO].[W1].[Отстутствует Отчество (ДР<1960г).]"};
        QTest::newRow("no patronymic, born 1970") << "ИВАНОВ" << "ПЕТР" << "" << 1 << "01.01.1970" << ""
                                                  << QStringList{"[FIO].[C10].[Отстутствует Отчество (ДР>=1960г).]"}
                                                  << QStringList();
        QTest::newRow("no patronymic, no birth date") << "ИВАНОВ" << "ПЕТР" << "" << 1 << "" << "" << QStringList()
                                                      << QStringList{"[FIO].[W1].[Отстутствует Отчество "
                                                                     "(ДР<1960г).]"};
        // [Ot_Empty] silences the missing-patronymic check for a 1970 birth, leaving no line at
        // all.
        QTest::newRow("no patronymic allowed") << "ИВАНОВ" << "ПЕТР" << "" << 1 << "01.01.1970" << "[Ot_Empty]"
                                               << QStringList() << QStringList();
        // Two separators in one field, here a dash and a blank, give W4; one separator in each of
        // several fields passes.
        QTest::newRow("two separators") << "РИМСКИЙ-КОРСАКОВ ИН" << "ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                        << QStringList()
                                        << QStringList{"[FIO].[W4].[Имеется более одного пробела\\дефиса в поле с "
                                                       "ФИО.]"};
        QTest::newRow("apostrophe between letters, allowed") << "Д'АРТАНЬЯН" << "ШАРЛЬ" << "ИВАНОВИЧ" << 1 << b1980
                                                             << "[APOSTROPHE]" << QStringList() << QStringList();
        QTest::newRow("apostrophe without the option") << "Д'АРТАНЬЯН" << "ШАРЛЬ" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                                       << QStringList{"[FIO].[C1].[Фамилия, Имя или Отчество имеют "
                                                                      "некорректные символы.]"}
                                                       << QStringList();
        // [APOSTROPHE] allows an apostrophe only between letters; one at the end still counts as a
        // bad character.
        QTest::newRow("apostrophe at the end, allowed") << "ДАРТАНЬЯН'" << "ШАРЛЬ" << "ИВАНОВИЧ" << 1 << b1980
                                                        << "[apostrophe]"
                                                        << QStringList{"[FIO].[C1].[Фамилия, Имя или Отчество имеют "
                                                                       "некорректные символы.]"}
                                                        << QStringList();
        QTest::newRow("one separator each") << "РИМСКИЙ-КОРСАКОВ" << "ИВАН ПЕТР" << "ИВАНОВИЧ" << 1 << b1980 << ""
                                            << QStringList() << QStringList();
    }
    // clang-format on
    void checkNames()
    {
        QFETCH(QString, fam);
        QFETCH(QString, im);
        QFETCH(QString, ot);
        QFETCH(int, sex);
        QFETCH(QString, birth);
        QFETCH(QString, options);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        auto p = Person(fam, im, ot, sex, birth);
        QCOMPARE(p->CheckNames(true, options), errors.isEmpty() && warnings.isEmpty());
        QCOMPARE(p->Errors().Lines(), errors);
        QCOMPARE(p->Warnings().Lines(), warnings);
    }

    void checkNamesWithoutClearingCountsOnlyItsOwnLines()
    {
        auto p = Person(QStringLiteral("ИВАНОВ"), QStringLiteral("ПЕТР"), QStringLiteral("ИВАНОВИЧ"), 1,
                        QStringLiteral("01.01.1980"));
        p->Errors().Add(QStringLiteral("earlier"));
        // With false, lines already present are kept. It returns true because it added none of its
        // own, so the earlier line stays the only one.
        QVERIFY(p->CheckNames(false, QString()));
        QCOMPARE(p->Errors().Count(), 1);
    }

    void autoCorrectNames()
    {
        auto p = MakeObject<TClassHumanBase>();
        p->SetAutoCorrect(true);
        // With autocorrect on, the setters normalize: the apostrophe and blanks are dropped, the
        // case is raised and the doubled dash is collapsed.
        p->SetFam(QStringLiteral(" о'нил "));
        p->SetIm(QStringLiteral("анна--мария"));
        QCOMPARE(p->fam(), QStringLiteral("ОНИЛ"));
        QCOMPARE(p->im(), QStringLiteral("АННА-МАРИЯ"));
    }

    // clang-format off
    void age_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("age");
        // Age is -2 without a birth date and -1 for a birth date after today; otherwise it is the
        // whole years completed by kToday.
        QTest::newRow("no birth date") << "" << -2;
        QTest::newRow("tomorrow") << kToday.addDays(1).toString(QStringLiteral("dd.MM.yyyy")) << -1;
        QTest::newRow("today") << kToday.toString(QStringLiteral("dd.MM.yyyy")) << 0;
        QTest::newRow("40 years ago") << YearsAgo(40) << 40;
        // Born 22.06.1984, the 40th birthday is still a week away on 15.06.2024, so the age is 39.
        QTest::newRow("40 years ago less a week") << YearsAgo(40, 7) << 39;
    }
    // clang-format on
    void age()
    {
        QFETCH(QString, birth);
        QFETCH(int, age);
        auto p = Person(QString(), QString(), QString(), -1, birth);
        QCOMPARE(p->Age(), age);
    }

    // clang-format off
    void checkBirthDate_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        const QString c1 = QStringLiteral("[DR].[C1].[Некорректная дата рождения.]");
        const QString c2 = QStringLiteral("[DR].[C2].[Дата рождения указана будущим числом.]");
        const QString c4 = QStringLiteral("[DR].[C4].[Указан возраст более 110 лет.]");
        const QString c5 = QStringLiteral("[DR].[C5].[Указан возраст работающего более 100 лет.]");
        const QString c6 = QStringLiteral("[DR].[C6].[Указан возраст работающего меньше 14 лет.]");
        const QString w1 = QStringLiteral("[DR].[W1].[Указан возраст более 100 лет.]");
        const QString w2 = QStringLiteral("[DR].[W2].[Указан возраст работающего более 80 лет.]");
        const QString tomorrow = kToday.addDays(1).toString(QStringLiteral("dd.MM.yyyy"));

        // working selects the worker limits. Both groups share C1 for an empty date and C2 for a
        // future one.
        QTest::newRow("worker: empty") << "" << true << c1 << "";
        QTest::newRow("worker: tomorrow") << tomorrow << true << c2 << "";
        QTest::newRow("worker: 40") << YearsAgo(40) << true << "" << "";
        // Worker limits: under 14 is error C6, over 80 is warning W2, over 100 is error C5;
        // exactly 80 passes.
        QTest::newRow("worker: 13") << YearsAgo(13) << true << c6 << "";
        // The -2 day offset puts the birthday two days past, so the age equals the stated years:
        // YearsAgo(14, -2) is 13.06.2010, age 14 on 15.06.2024.
        QTest::newRow("worker: 14") << YearsAgo(14, -2) << true << "" << "";
        QTest::newRow("worker: 80") << YearsAgo(80) << true << "" << "";
        QTest::newRow("worker: 85") << YearsAgo(85) << true << "" << w2;
        QTest::newRow("worker: 101") << YearsAgo(101, -2) << true << c5 << "";
        QTest::newRow("other: empty") << "" << false << c1 << "";
        QTest::newRow("other: tomorrow") << tomorrow << false << c2 << "";
        QTest::newRow("other: newborn today") << kToday.toString(QStringLiteral("dd.MM.yyyy")) << false << ""
                                              << "";
        QTest::newRow("other: 5") << YearsAgo(5) << false << "" << "";
        // For others, over 100 is warning W1 and over 110 is error C4; exactly 100 passes.
        QTest::newRow("other: 100") << YearsAgo(100, -2) << false << "" << "";
        QTest::newRow("other: 105") << YearsAgo(105) << false << "" << w1;
        QTest::newRow("other: 111") << YearsAgo(111, -2) << false << c4 << "";
    }
    // clang-format on
    void checkBirthDate()
    {
        QFETCH(QString, birth);
        QFETCH(bool, working);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        auto p = Person(QString(), QString(), QString(), -1, birth);
        // Each case yields at most one error line and one warning line, compared as whole texts.
        QCOMPARE(p->CheckBirthDate(true, working), error.isEmpty() && warning.isEmpty());
        QCOMPARE(p->Errors().GetText(), error);
        QCOMPARE(p->Warnings().GetText(), warning);
    }

    void birthDateFollowsTheProgramClock()
    {
        // 20.06.2024 is five days after kToday, so the check first fails as a future date. Moving
        // the fixed clock to that day makes it pass with age 0, so both read the program clock.
        auto p = Person(QString(), QString(), QString(), -1, QStringLiteral("20.06.2024"));
        QVERIFY(!p->CheckBirthDate(true, false));
        TClock::SetFixed(QDateTime(QDate(2024, 6, 20), QTime(0, 0)));
        QVERIFY(p->CheckBirthDate(true, false));
        QCOMPARE(p->Age(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClassHumanBase)
#include "tst_ClassHumanBase.moc"
