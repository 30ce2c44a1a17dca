// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Gui/Fenn/ImageManager.h>
#include <Sova/Env.h>
#include <Sova/File.h>
#include <Sova/FileName.h>
#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>
#include <Sova/UT_STR.h>

#include <QBitmap>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using Sova::StringBase;

// Checks text, number, path, file, environment, message and image-mask helpers with Qt Test. Each
// private slot is a test, apart from cleanup() and the slots ending in _data, which fill a table
// of rows that Qt Test then feeds one by one to the test of the same name. The tests can run in
// any order, since each builds its own input. What they share is process-wide: the message sink,
// the environment and the stderr descriptor, so a test that changes one of these has to put it
// back. keyedPicture() supplies the pictures for the mask tests, and sign() evens out comparison
// results.
class tst_Sova : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void compare_data();
    void compare();
    void nullTextComparesAsEmpty();
    void orderIsByteWisePrefixFirst();
    void cStrIsNeverNull();
    void assignTakesTextUpToItsZero();
    void doFormat_data();
    void doFormat();
    void strToInt32_data();
    void strToInt32();
    void strToUInt32_data();
    void strToUInt32();
    void fileNameJoinsParts_data();
    void fileNameJoinsParts();
    void fileTests();
    void getEnvOfUnsetVariableIsNull();
    void sinkReceivesEveryText();
    void withoutSinkTextsFollowSovaDebug_data();
    void withoutSinkTextsFollowSovaDebug();
    void maskMakesKeyColourTransparent_data();
    void maskMakesKeyColourTransparent();
    void maskOfNullImageOrOutsidePointIsNull();
};

namespace {

// Reduces a comparison result to -1, 0 or 1, because the tests fix the sign of Compare() and not
// its size: results of 32 and 1 both count as 1.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// A 4 x 2 picture in \a format: the key colour at (0, 0) and (3, 1), other
// colours everywhere else.
QImage keyedPicture(QImage::Format format, QRgb key)
{
    // The picture is painted in ARGB32 and converted last. In an indexed format setPixel() takes a
    // palette index instead of a colour, so painting in the target format would not work for each
    // of them.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 1, qRgb(255, 255, 255));
    // The key goes in last at two opposite corners. A mask test picks the first one, and the
    // second shows that pixels are matched by colour, not by position.
    picture.setPixel(0, 0, key);
    picture.setPixel(3, 1, key);
    // Conversion may round a colour, but it rounds both key pixels alike, so they stay equal to
    // each other. In a premultiplied format, red 200 at alpha 128 is stored as about 100.
    return picture.convertToFormat(format);
}

} // namespace

// Qt Test calls this after every test function and every data row, also after a failed check has
// left the function early. Without it, a sink that refers to a local variable of a finished test
// could still be called.
void tst_Sova::cleanup()
{
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
}

// In the kind column, 0 stands for an exact comparison and 1 for one that ignores case.
void tst_Sova::compare_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expected"); // sign of the result

    QTest::newRow("equal, exact") << QByteArray("SET") << QByteArray("SET") << 0 << 0;
    QTest::newRow("equal, ignoring case") << QByteArray("SET") << QByteArray("SET") << 1 << 0;
    QTest::newRow("both empty, exact") << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("both empty, ignoring case") << QByteArray() << QByteArray() << 1 << 0;
    // The first bytes decide: 's' is 115 and 'S' is 83, so the left side is greater.
    QTest::newRow("letter case, exact") << QByteArray("set") << QByteArray("SET") << 0 << 1;
    QTest::newRow("letter case, ignoring case") << QByteArray("sEt") << QByteArray("SeT") << 1 << 0;
    QTest::newRow("prefix first, exact") << QByteArray("SE") << QByteArray("SET") << 0 << -1;
    QTest::newRow("prefix first, ignoring case") << QByteArray("se") << QByteArray("SET") << 1 << -1;
    QTest::newRow("longer last, ignoring case") << QByteArray("SETS") << QByteArray("set") << 1 << 1;
    // This row depends on folding: 'v' sorts after 's', whereas the raw bytes 'V' (86) and 's'
    // (115) would give the opposite sign.
    QTest::newRow("different, ignoring case") << QByteArray("VARIABLE") << QByteArray("set") << 1 << 1;
    // '_' lies between the upper and the lower case letters: folding must
    // not reorder it against letters.
    QTest::newRow("underscore against letter") << QByteArray("A_") << QByteArray("aa") << 1 << -1;
    // Only ASCII letters fold: the two bytes of "é" and "É" stay different.
    QTest::newRow("non-ASCII letters do not fold")
        << QByteArray("caf\xc3\xa9") << QByteArray("CAF\xc3\x89") << 1 << 1;
    // Bytes must compare as unsigned: 0xC3 is 195 and sorts after 'z' (122). As a signed char it
    // would be -61 and sort first.
    QTest::newRow("bytes above 127 sort after ASCII") << QByteArray("\xc3\xa9") << QByteArray("z") << 0 << 1;
    QTest::newRow("bytes above 127 sort after ASCII, ignoring case")
        << QByteArray("\xc3\xa9") << QByteArray("Z") << 1 << 1;
}

// Runs each row through both overloads, for a C string and for a StringBase, and then with the
// operands swapped. The swapped result must have the opposite sign, which for equal texts is again
// 0.
void tst_Sova::compare()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(int, kind);
    QFETCH(int, expected);

    // constData() of an empty QByteArray points to a zero byte and is not null, so null pointers
    // need a test of their own.
    const StringBase<char> a(left.constData());
    const StringBase<char> b(right.constData());
    QCOMPARE(sign(a.Compare(right.constData(), kind)), expected);
    QCOMPARE(sign(a.Compare(b, kind)), expected);
    QCOMPARE(sign(b.Compare(a, kind)), -expected);
}

void tst_Sova::nullTextComparesAsEmpty()
{
    // The cast makes the argument a const char*, so overload resolution has one clear choice.
    const StringBase<char> empty(static_cast<const char*>(nullptr));
    QVERIFY(empty.empty());
    QCOMPARE(empty.Compare(static_cast<const char*>(nullptr), 0), 0);
    QCOMPARE(empty.Compare(static_cast<const char*>(nullptr), 1), 0);
    QCOMPARE(empty.Compare("", 1), 0);
    // With null taken as empty, any text of one character or more sorts after it.
    QVERIFY(StringBase<char>("x").Compare(static_cast<const char*>(nullptr), 1) > 0);
}

// Fixes operator<, which takes no kind argument and compares exactly.
void tst_Sova::orderIsByteWisePrefixFirst()
{
    QVERIFY(StringBase<char>("12AB") < StringBase<char>("12ABC"));
    QVERIFY(!(StringBase<char>("12ABC") < StringBase<char>("12AB")));
    // 'Z' is 90 and 'a' is 97, so upper case comes first. An order that folds case would turn this
    // around.
    QVERIFY(StringBase<char>("Z") < StringBase<char>("a"));
    QVERIFY(StringBase<char>("z") < StringBase<char>("\xc3\xa9"));
    // Equal texts are not less than each other. Sorted containers and std::sort rely on this
    // strictness.
    QVERIFY(!(StringBase<char>("AB") < StringBase<char>("AB")));
}

void tst_Sova::cStrIsNeverNull()
{
    StringBase<char> text;
    QVERIFY(text.c_str());
    QCOMPARE(text.c_str()[0], '\0');
    QCOMPARE(text.length(), std::size_t(0));

    // The count is the largest possible one while the pointer is null, so the null check has to
    // come before any use of the count.
    text.Assign(static_cast<const char*>(nullptr), StringBase<char>::npos);
    QVERIFY(text.c_str());
    QCOMPARE(text.length(), std::size_t(0));

    QVERIFY(StringBase<char>(static_cast<const char*>(nullptr)).c_str());
    QVERIFY(StringBase<char>::doFormat("%s", "").c_str());
}

void tst_Sova::assignTakesTextUpToItsZero()
{
    StringBase<char> text("old text that is long");
    // The count -1 converts to the largest std::size_t and acts as an upper limit: copying ends at
    // the zero byte after 3 characters. The shorter text must also leave no tail of the old one
    // behind.
    text.Assign("new", static_cast<std::size_t>(-1));
    QCOMPARE(text.c_str(), "new");
    QCOMPARE(text.length(), std::size_t(3));

    const StringBase<char> other("other");
    text.Assign(other, false);
    QCOMPARE(text.c_str(), "other");
    QVERIFY(text == other);
}

// The formatting itself happens here, while the table is built. The test function afterwards just
// compares the stored bytes.
void tst_Sova::doFormat_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("expected");

    // The value has eight hexadecimal digits with its two leading zeros, and %X drops those,
    // leaving six.
    QTest::newRow("%X, no leading zeros, upper case")
        << QByteArray(StringBase<char>::doFormat("%X", 0x0012ABCDu).c_str()) << QByteArray("12ABCD");
    QTest::newRow("%X of zero") << QByteArray(StringBase<char>::doFormat("%X", 0u).c_str()) << QByteArray("0");
    QTest::newRow("%X of all bits")
        << QByteArray(StringBase<char>::doFormat("%X", 0xFFFFFFFFu).c_str()) << QByteArray("FFFFFFFF");
    // The value needs more than 32 bits, so an argument cut to 32 bits would lose the leading ABC.
    QTest::newRow("%llX of a 64-bit value")
        << QByteArray(StringBase<char>::doFormat("%llX", 0x00000ABCDEF01234ull).c_str())
        << QByteArray("ABCDEF01234");
    QTest::newRow("attribute query")
        << QByteArray(StringBase<char>::doFormat("%s[(@%s = %s)]", "SET", "ID", "a b").c_str())
        << QByteArray("SET[(@ID = a b)]");
    QTest::newRow("path query")
        << QByteArray(StringBase<char>::doFormat("%s/%s", "SET", "VARIABLE").c_str())
        << QByteArray("SET/VARIABLE");
    QTest::newRow("empty output") << QByteArray(StringBase<char>::doFormat("%s", "").c_str()) << QByteArray();

    // Lengths around any small buffer an implementation may try first.
    for (int length : {255, 256, 257, 1023, 1024, 1025, 100000}) {
        const std::string text(static_cast<std::size_t>(length), 'x');
        const StringBase<char> formatted = StringBase<char>::doFormat("%s", text.c_str());
        // The result is copied by its reported length and the expected text up to its zero byte,
        // so a wrong length() shows up as a difference in size.
        QTest::addRow("long output, %d characters", length)
            << QByteArray(formatted.c_str(), static_cast<int>(formatted.length()))
            << QByteArray(text.c_str());
    }
    // The output has 1 + 70000 + 4 + 70000 + 1 = 140006 characters, so space for one argument
    // alone does not suffice, and the number must land between the two long texts.
    const std::string half(70000, 'y');
    QTest::newRow("long output from several arguments")
        << QByteArray(StringBase<char>::doFormat("<%s|%d|%s>", half.c_str(), 42, half.c_str()).c_str())
        << QByteArray(("<" + half + "|42|" + half + ">").c_str());
}

void tst_Sova::doFormat()
{
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, expected);
    // The sizes are compared first, so a cut text is reported as two numbers before any long
    // contents are compared.
    QCOMPARE(result.size(), expected.size());
    QCOMPARE(result, expected);
}

void tst_Sova::strToInt32_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("stop"); // characters read

    QTest::newRow("plain") << QByteArray("42") << 42 << 2;
    // The stop count includes what was skipped: a space, a tab, the sign and two digits make 5.
    QTest::newRow("leading white space and sign") << QByteArray(" \t-17") << -17 << 5;
    QTest::newRow("plus sign") << QByteArray("+8") << 8 << 2;
    QTest::newRow("zero") << QByteArray("0") << 0 << 1;
    QTest::newRow("digits then junk") << QByteArray("12abc") << 12 << 2;
    QTest::newRow("junk") << QByteArray("abc") << 0 << 0;
    QTest::newRow("empty") << QByteArray("") << 0 << 0;
    // A sign without digits is no number, so the end goes back to the start of the text, not
    // behind the sign.
    QTest::newRow("sign only") << QByteArray("-") << 0 << 0;
    // The leading 0 is a whole number in base 10, and reading stops at the 'x' after one
    // character.
    QTest::newRow("hexadecimal is not read in base 10") << QByteArray("0x1F") << 0 << 1;
    QTest::newRow("nine digits") << QByteArray("999999999") << 999999999 << 9;
    QTest::newRow("leading zeros") << QByteArray("0000000000012") << 12 << 13;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX << 10;
    // The smallest value has a magnitude one above INT_MAX, so it must be accepted without first
    // forming the positive number in an int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN << 11;
    QTest::newRow("one above the largest clamps") << QByteArray("2147483648") << INT_MAX << 10;
    QTest::newRow("one below the smallest clamps") << QByteArray("-2147483649") << INT_MIN << 11;
    // Clamping does not end the reading: all 23 digits are consumed, and the end lies behind the
    // last one.
    QTest::newRow("far above clamps") << QByteArray("99999999999999999999999") << INT_MAX << 23;
    QTest::newRow("far below clamps") << QByteArray("-99999999999999999999999") << INT_MIN << 24;
    // The low 32 bits of 4294967296 are zero, so a wider result that was merely cut down would
    // give 0.
    QTest::newRow("4294967296 does not wrap to 0") << QByteArray("4294967296") << INT_MAX << 10;
}

void tst_Sova::strToInt32()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QFETCH(int, stop);

    // The end pointer is optional; passing 0 must give the same number as passing a real one.
    QCOMPARE(UT_STR::StrToINT32(text.constData(), 0, 10), expected);
    char* end = nullptr;
    QCOMPARE(UT_STR::StrToINT32(text.constData(), &end, 10), expected);
    // The end points into the caller's own buffer, so its distance from the start is the number of
    // characters read.
    QCOMPARE(static_cast<int>(end - text.constData()), stop);
}

void tst_Sova::strToUInt32_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("expected");

    QTest::newRow("plain") << QByteArray("42") << 42u;
    QTest::newRow("white space, digits then junk") << QByteArray("  7x") << 7u;
    QTest::newRow("junk") << QByteArray("x7") << 0u;
    QTest::newRow("largest") << QByteArray("4294967295") << 4294967295u;
    QTest::newRow("one above the largest clamps") << QByteArray("4294967296") << 4294967295u;
    QTest::newRow("far above clamps") << QByteArray("99999999999999999999999") << 4294967295u;
    // strtoul() would negate in its unsigned type and turn -1 into its largest value. Here any
    // number below the range gives 0.
    QTest::newRow("minus one clamps to 0, not wraps") << QByteArray("-1") << 0u;
    QTest::newRow("far below clamps to 0") << QByteArray("-99999999999999999999999") << 0u;
}

void tst_Sova::strToUInt32()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, expected);
    QCOMPARE(UT_STR::StrToUINT32(text.constData(), 0, 10), static_cast<uint32_t>(expected));
}

// Each row gives the parts of a path and the joined result, with one separator expected at each
// joint.
void tst_Sova::fileNameJoinsParts_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all parts") << "/img" << QStringList{QStringLiteral("data/kemgui/img")} << "chip" << "png"
                               << "/img/data/kemgui/img/chip.png";
    // The head ends in a separator and the directory has one on both sides, yet each joint shows a
    // single one.
    QTest::newRow("separators at the joints are not doubled")
        << "/img/" << QStringList{QStringLiteral("/sub/")} << "chip" << "png" << "/img/sub/chip.png";
    QTest::newRow("several sub-directories")
        << "/img" << QStringList{QStringLiteral("a"), QStringLiteral("b")} << "chip" << "bmp" << "/img/a/b/chip.bmp";
    QTest::newRow("no sub-directory") << "/img" << QStringList() << "chip" << "xpm" << "/img/chip.xpm";
    QTest::newRow("empty sub-directory is skipped")
        << "/img" << QStringList{QString()} << "chip" << "xpm" << "/img/chip.xpm";
    // A head that is nothing but a separator must keep it, or the path would turn relative.
    QTest::newRow("head is the file-system root") << "/" << QStringList{QStringLiteral("img")} << "chip" << "png"
                                                  << "/img/chip.png";
    // An empty head adds no separator; a leading one would make the path absolute.
    QTest::newRow("relative, without head") << "" << QStringList{QStringLiteral("img")} << "chip" << "png"
                                            << "img/chip.png";
    QTest::newRow("no extension, no dot") << "/img" << QStringList() << "chip" << "" << "/img/chip";
    QTest::newRow("UTF-8 parts") << "/bilder" << QStringList{QStringLiteral("größe")} << "ü" << "png"
                                 << "/bilder/größe/ü.png";
}

// Sets the parts as UTF-8, pushing the directories from the outermost inwards. Each toUtf8()
// buffer lasts until the end of its statement, so the name must hold its own text by the time
// GetFullName() joins it.
void tst_Sova::fileNameJoinsParts()
{
    QFETCH(QString, head);
    QFETCH(QStringList, dirs);
    QFETCH(QString, base);
    QFETCH(QString, extension);
    QFETCH(QString, expected);

    Sova::FileName name;
    name.SetHead(head.toUtf8().constData());
    for (const QString& dir : dirs)
        name.PushPathEnd(dir.toUtf8().constData());
    name.SetBase(base.toUtf8().constData());
    name.SetExtension(extension.toUtf8().constData());
    const StringBase<char> full = name.GetFullName(true, 0, 0, 0, 0, false);
    QCOMPARE(QString::fromUtf8(full.c_str()), expected);
}

void tst_Sova::fileTests()
{
    // The folder and its contents are removed when this object goes out of scope, also after a
    // failed check.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("plain")));
    const QByteArray missing = QFile::encodeName(dir.filePath(QStringLiteral("missing")));
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // Opening for writing creates the file, and closing it at once leaves it empty. A file of zero
    // bytes still has to count as existing.
    plain.close();

    QVERIFY(Sova::File::exist(folder.constData()));
    QVERIFY(Sova::File::isdir(folder.constData()));
    QVERIFY(Sova::File::exist(file.constData()));
    QVERIFY(!Sova::File::isdir(file.constData()));
    QVERIFY(!Sova::File::exist(missing.constData()));
    QVERIFY(!Sova::File::isdir(missing.constData()));
    // Null and empty names must answer false from both functions.
    QVERIFY(!Sova::File::exist(nullptr));
    QVERIFY(!Sova::File::isdir(nullptr));
    QVERIFY(!Sova::File::exist(""));
    QVERIFY(!Sova::File::isdir(""));
}

// Sets the variable before removing it, so the null result comes from the removal and not from a
// name the function cannot find at all.
void tst_Sova::getEnvOfUnsetVariableIsNull()
{
    qputenv("SOVA_TEST_VARIABLE", "some text");
    QCOMPARE(Sova_Env::GetEnv("SOVA_TEST_VARIABLE"), "some text");
    qunsetenv("SOVA_TEST_VARIABLE");
    QVERIFY(!Sova_Env::GetEnv("SOVA_TEST_VARIABLE"));
    QVERIFY(!Sova_Env::GetEnv(nullptr));
}

void tst_Sova::sinkReceivesEveryText()
{
    QStringList texts;
    // The sink holds a reference to the local list, so it must be gone before the list is. The
    // reset below does this on the normal path, cleanup() after a failed check.
    Sova_MsgManData::setSink([&texts](const char* text) { texts << QString::fromUtf8(text); });
    const std::string longText(5000, 'z');
    Sova_MsgManData::debugStub("Row %d of %s\n", 3, "größe");
    Sova_MsgManData::debugStub("%s\n", longText.c_str());
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], QStringLiteral("Row 3 of größe\n"));
    QCOMPARE(texts[1], QString::fromLatin1(longText.c_str()) + QLatin1Char('\n'));

    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    Sova_MsgManData::debugStub("not captured\n");
    // The count stays at 2, which shows that the replaced sink gets no further texts.
    QCOMPARE(texts.size(), 2);
}

void tst_Sova::withoutSinkTextsFollowSovaDebug_data()
{
    QTest::addColumn<QByteArray>("sovaDebug"); // null: unset
    QTest::addColumn<bool>("written");

    // A null array and an empty one compare equal with ==, so the test uses isNull() to tell
    // "unset" from "set to nothing". Both must leave the output off.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("set") << QByteArray("1") << true;
}

// Points descriptor 2 at a temporary file, sends one text, and puts the descriptor and the
// variable back before checking what arrived.
void tst_Sova::withoutSinkTextsFollowSovaDebug()
{
#ifndef Q_OS_UNIX
    QSKIP("stderr is captured through POSIX descriptors");
#else
    QFETCH(QByteArray, sovaDebug);
    QFETCH(bool, written);

    const QByteArray saved = qgetenv("SOVA_DEBUG");
    // The flag is kept beside the value so that a variable set to an empty text is restored as
    // such, not removed.
    const bool wasSet = qEnvironmentVariableIsSet("SOVA_DEBUG");
    if (sovaDebug.isNull())
        qunsetenv("SOVA_DEBUG");
    else
        qputenv("SOVA_DEBUG", sovaDebug);

    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Anything still buffered must go to the real stderr now, or it would end up in the capture
    // file.
    std::fflush(stderr);
    // The duplicate keeps the real stderr reachable while descriptor 2 refers to the file.
    const int oldStderr = ::dup(2);
    QVERIFY(oldStderr >= 0);
    QVERIFY(::dup2(capture.handle(), 2) >= 0);
    // %n tells whether the text was formatted at all.
    int formatted = -1;
    Sova_MsgManData::debugStub("diagnostic %d\n%n", 7, &formatted);
    // The flush must come while descriptor 2 still leads to the file; later the text would go to
    // the real stderr.
    std::fflush(stderr);
    ::dup2(oldStderr, 2);
    ::close(oldStderr);

    // The variable is restored ahead of the comparisons, because a failing QCOMPARE leaves the
    // function at once.
    if (wasSet)
        qputenv("SOVA_DEBUG", saved);
    else
        qunsetenv("SOVA_DEBUG");

    // Descriptors made by dup2() share one file offset, so the write left it behind the text, and
    // reading has to start again from the beginning.
    capture.seek(0);
    const QByteArray text = capture.readAll();
    QCOMPARE(text, written ? QByteArray("diagnostic 7\n") : QByteArray());
    // When written, %n stores 13, the length of "diagnostic 7" with its line feed. Otherwise the
    // variable keeps its -1, which shows that a suppressed text is not even formatted.
    QCOMPARE(formatted, written ? int(text.size()) : -1);
#endif
}

// The format travels as int and the key colour as uint, both plain types that a test table holds;
// the test casts the format back.
void tst_Sova::maskMakesKeyColourTransparent_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<uint>("key");

    const QRgb magenta = qRgb(255, 0, 255);
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << uint(magenta);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << uint(magenta);
    QTest::newRow("ARGB32, half-transparent key") << int(QImage::Format_ARGB32) << uint(qRgba(200, 100, 50, 128));
    // Premultiplied pixels store colours already scaled by alpha, so the picked colour and the
    // pixels compared with it must be taken in the same form.
    QTest::newRow("ARGB32 premultiplied, half-transparent key")
        << int(QImage::Format_ARGB32_Premultiplied) << uint(qRgba(200, 100, 50, 128));
    QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888) << uint(magenta);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888) << uint(magenta);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16) << uint(magenta);
    // Here a pixel holds a palette index, so the colour has to be found through the colour table.
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << uint(magenta);
}

void tst_Sova::maskMakesKeyColourTransparent()
{
    QFETCH(int, format);
    QFETCH(uint, key);

    const QImage picture = keyedPicture(static_cast<QImage::Format>(format), key);
    // Makes sure the conversion gave the requested format; otherwise the row would test another
    // one unnoticed.
    QCOMPARE(picture.format(), static_cast<QImage::Format>(format));
    const QBitmap mask = Gui::Fenn::ImageManager::createMaskWithPoint(picture, QPoint(0, 0));
    QVERIFY(!mask.isNull());
    QCOMPARE(mask.size(), picture.size());

    // What a caller sees: the mask applied to a pixmap.
    QPixmap shown(picture.size());
    shown.fill(Qt::red);
    // Pixels whose mask bit is clear become transparent, the others stay opaque red. Checking the
    // outcome this way does not depend on how the mask stores its bits.
    shown.setMask(mask);
    const QImage result = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            // These are the two places where keyedPicture() puts the key. The other six pixels
            // must stay fully opaque, so a mask that hides too much fails as well.
            const bool isKey = (x == 0 && y == 0) || (x == 3 && y == 1);
            QVERIFY2(qAlpha(result.pixel(x, y)) == (isKey ? 0 : 255),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void tst_Sova::maskOfNullImageOrOutsidePointIsNull()
{
    QVERIFY(Gui::Fenn::ImageManager::createMaskWithPoint(QImage(), QPoint(0, 0)).isNull());
    const QImage picture = keyedPicture(QImage::Format_RGB32, qRgb(1, 2, 3));
    // The picture is 4 wide, so valid columns are 0 to 3, and 4 is the first one outside.
    QVERIFY(Gui::Fenn::ImageManager::createMaskWithPoint(picture, QPoint(4, 0)).isNull());
    QVERIFY(Gui::Fenn::ImageManager::createMaskWithPoint(picture, QPoint(-1, 0)).isNull());
}

// Supplies main() with the application object that QPixmap and QBitmap need before use. The
// include after it brings in the meta-object code for the class, which is declared in a source
// file and not in a header.
QTEST_MAIN(tst_Sova)
#include "tst_Sova.moc"
