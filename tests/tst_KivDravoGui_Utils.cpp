// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_Utils.h>

#include <Gui/Fenn/ImageManager.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPalette>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_Utils;
using KivDravoTest::document;

// The code under test reads state of the whole process: two environment variables, the default
// image folder, the switch for kept pictures and the message sink. init() gives each run a known
// start and cleanup() resets it, so a test may set what it needs without undoing it. The pictures
// themselves lie in temporary folders that go away with the test.
class tst_KivDravoGui_Utils : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void searchOrder_data();
    void searchOrder();
    void subDirectoryAndDefaultImageDir();
    void missingPictureWritesOneMessage_data();
    void missingPictureWritesOneMessage();
    void nullNameWritesNoMessage();
    void pathLikeNamesAreRefused_data();
    void pathLikeNamesAreRefused();
    void pixmapAndIconCarryTopLeftMask();
    void keyColourIsTransparent();
    void rgbColor_data();
    void rgbColor();
    void styleOptionTakesRowColours_data();
    void styleOptionTakesRowColours();
    void styleOptionOfForeignIndexIsUnchanged();
    void styleOptionsOfRowsWithOtherColours();
    void changedPictureIsSeen_data();
    void changedPictureIsSeen();
    void keptPicturesAreBounded();
    void keptPicturesOnAnotherThread();

private:
    // The texts the message sink received since init(), in order. Tests compare the whole list, so
    // an extra message fails them just as a missing one does.
    QStringList m_messages;
};

namespace {

// The folder below a root in which a picture is looked up when the caller names no sub-directory
// and no other default has been set.
const char* const kDefaultDir = "data/kemgui/img";

// Writes a picture of \a width x 3 pixels at \a path. \a content is "junk"
// for bytes no reader understands, or a Qt format name; empty means the
// format of the path's ending.
bool writePicture(const QString& path, int width, const QString& content = QString())
{
    // Creates the missing folders of the path first, so callers can name a picture in a tree that
    // does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (content == QLatin1String("junk")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("this is not a picture") > 0;
    }
    // The width is what tells one test picture from another after loading; height and colour are
    // the same for all of them.
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    // A format given in content wins over the ending, which makes a file named pic.jpg with PNG
    // data inside possible.
    const QByteArray format = content.isEmpty() ? QFileInfo(path).suffix().toLatin1() : content.toLatin1();
    return image.save(path, format.constData());
}

// Points \a variable at \a setting: "dir" (the given folder), "file" (a plain
// file), "missing" (a path that does not exist) or "unset".
void setRoot(const char* variable, const QString& setting, const QString& dir)
{
    // For "file" the caller has to create the file "plain-file" itself. searchOrder() does so in
    // the roq folder only, so that setting suits VANTIR_ROQ and not VANTIR.
    if (setting == QLatin1String("unset"))
        qunsetenv(variable);
    else if (setting == QLatin1String("dir"))
        qputenv(variable, QFile::encodeName(dir));
    else if (setting == QLatin1String("file"))
        qputenv(variable, QFile::encodeName(dir + QLatin1String("/plain-file")));
    else
        qputenv(variable, QFile::encodeName(dir + QLatin1String("/no-such-folder")));
}

// An 8 x 8 picture "key" below ROOT/data/kemgui/img, with VANTIR set to
// ROOT: white (the key colour, also in the corner) around a dark square.
void writeKeyPicture(const QString& root)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The dark square covers pixels 2 to 5 in both directions. So (3, 3) lies inside it, while (0,
    // 0) and (7, 7) have the key colour.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            picture.setPixel(x, y, qRgb(10, 10, 10));
    QDir().mkpath(root + QLatin1String("/data/kemgui/img"));
    picture.save(root + QLatin1String("/data/kemgui/img/key.png"), "PNG");
    qputenv("VANTIR", QFile::encodeName(root));
}

// The bytes of a \a width x 4 picture in \a format: white in the top-left
// corner (the key colour), \a colour elsewhere. BMP files of one width have
// one size whatever their colour.
QByteArray pictureBytes(const QColor& colour, int width = 6, const char* format = "BMP")
{
    QImage image(width, 4, QImage::Format_RGB32);
    image.fill(colour);
    // Pixmaps and icons take the top-left colour as transparent. Without the white corner the fill
    // colour itself would be the key, and the whole picture would vanish.
    image.setPixel(0, 0, qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// WriteOnly cuts an existing file to nothing before writing, while ReadWrite writes over the old
// bytes. Neither makes a new file of an existing one, so the inode stays. False is returned if not
// all the bytes could be written.
bool writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

struct stat statOf(const QString& path)
{
    // Zero-filled, so a path that does not exist gives a defined result; the "added" case asks
    // before there is a file.
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool sameTime(const timespec& left, const timespec& right)
{
    // Both parts have to match: two writes within one second differ in the nanoseconds only.
    return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
}

// Gives \a path the modification time of a day in 2020, to the nanosecond.
bool setOldTime(const QString& path)
{
    // The entries are the access time and the modification time. The call also moves the file's
    // change time to the present, and that one can't be chosen, which is what the tests on equal
    // and differing change times rely on.
    const timespec times[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// True once the clock file times are taken from has passed the change time of
// \a path: what is read from it from then on is kept.
bool settled(const QString& path)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const timespec changed = statOf(path).st_ctim;
    // Equal times do not count as passed: a second write within the same tick of the clock would
    // leave the same change time, and could not be told from the first.
    return changed.tv_sec < now.tv_sec || (changed.tv_sec == now.tv_sec && changed.tv_nsec < now.tv_nsec);
}

// The picture "pic" as \a form hands it out: "image", "pixmap", or "cell",
// the decoration of a cell naming it, as a view paints it; and its cache key.
QImage loadedPic(const QString& form, qint64* key = nullptr)
{
    // Each form returns a plain QImage so that changedPictureIsSeen() can check all of them alike.
    // The cache key is taken from the object handed out, before any conversion, because the
    // converted image has a key of its own.
    if (form == QLatin1String("image")) {
        const QImage image = KivDravoGui_Utils::loadImage("pic");
        if (key)
            *key = image.cacheKey();
        return image;
    }
    if (form == QLatin1String("pixmap")) {
        const QPixmap pixmap = KivDravoGui_Utils::loadPixmap("pic");
        if (key)
            *key = pixmap.cacheKey();
        return pixmap.toImage();
    }
    // A new model is built for each call, so a picture seen twice with one key can't have been
    // remembered by the model.
    KivDravoGui_TreeModel model;
    model.setDravoContents(document("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"a\" VIEWICON=\"pic\"/></SET></SET>"));
    const QIcon icon = model.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    if (key)
        *key = icon.cacheKey();
    // The pixmap is asked for in the icon's own size, so it is not scaled and its pixels can be
    // compared. A picture that was not found gives an icon without sizes, reported as a null
    // image.
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
}

QImage monoOf(const QBitmap& bitmap)
{
    // QImage finds images of different formats unequal, and the image of a bitmap may have either
    // bit order. Bringing both sides to one format leaves only the pixels to compare.
    return bitmap.toImage().convertToFormat(QImage::Format_Mono);
}

} // namespace

// Qt Test treats this as the global table and combines it with the rows of each test. The three
// rows of missingPictureWritesOneMessage(), for example, make six runs.
void tst_KivDravoGui_Utils::initTestCase_data()
{
    // Every test also runs with loaded pictures kept: it must change no result.
    QTest::addColumn<bool>("keep");
    QTest::newRow("read at each load") << false;
    QTest::newRow("pictures kept") << true;
}

void tst_KivDravoGui_Utils::init()
{
    // The value comes from the global table, so tests need no column of their own for it; those
    // whose result depends on it fetch it again.
    QFETCH_GLOBAL(bool, keep);
    KivDravoGui_Utils::setImageCacheEnabled(keep);
    qunsetenv("VANTIR_ROQ");
    qunsetenv("VANTIR");
    // The cast picks one of two overloads, since the function also takes a Sova string. Null
    // brings back the built-in folder.
    KivDravoGui_Utils::setDefaultImageDir(static_cast<const char*>(nullptr));
    m_messages.clear();
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_Utils::cleanup()
{
    // The sink set in init() points to this object, so an empty one takes its place between runs.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    KivDravoGui_Utils::setImageCacheEnabled(false);
    qunsetenv("VANTIR_ROQ");
    qunsetenv("VANTIR");
    KivDravoGui_Utils::setDefaultImageDir(static_cast<const char*>(nullptr));
}

void tst_KivDravoGui_Utils::searchOrder_data()
{
    // Files are "ROOT:NAME[=CONTENT]" below ROOT/data/kemgui/img; the file
    // at position i of the list is 10 + i pixels wide.
    QTest::addColumn<QStringList>("files");
    // The settings of the two variables are words that setRoot() understands. An empty winner
    // means that no picture may be found.
    QTest::addColumn<QString>("roq");
    QTest::addColumn<QString>("vantir");
    QTest::addColumn<QString>("winner");

    // The picture below VANTIR_ROQ wins although its ending comes later in the order: all endings
    // are tried below the first variable before the second is looked at. As second in the list it
    // is 11 pixels wide, the loser 10.
    QTest::newRow("variables before extensions")
        << QStringList{QStringLiteral("VANTIR:pic.bmp"), QStringLiteral("ROQ:pic.png")}
        << "dir" << "dir" << "ROQ:pic.png";
    // In this row and the next two the expected winner is written last, so taking the file that
    // was created first would fail.
    QTest::newRow("bmp before png")
        << QStringList{QStringLiteral("VANTIR:pic.png"), QStringLiteral("VANTIR:pic.bmp")}
        << "unset" << "dir" << "VANTIR:pic.bmp";
    QTest::newRow("jpg before png")
        << QStringList{QStringLiteral("VANTIR:pic.png"), QStringLiteral("VANTIR:pic.jpg")}
        << "unset" << "dir" << "VANTIR:pic.jpg";
    QTest::newRow("png before xpm")
        << QStringList{QStringLiteral("VANTIR:pic.xpm"), QStringLiteral("VANTIR:pic.png")}
        << "unset" << "dir" << "VANTIR:pic.png";
    QTest::newRow("xpm last")
        << QStringList{QStringLiteral("VANTIR:pic.xpm")} << "unset" << "dir" << "VANTIR:pic.xpm";
    // The file ends in .jpg but holds PNG data. It must load all the same, so the reader may not
    // trust the ending.
    QTest::newRow("jpg ending is read by its contents")
        << QStringList{QStringLiteral("VANTIR:pic.jpg=PNG")} << "unset" << "dir" << "VANTIR:pic.jpg=PNG";
    // The bmp comes first in the order but can't be read. The search has to go on to the next
    // ending below the same variable instead of giving up.
    QTest::newRow("unreadable file is skipped")
        << QStringList{QStringLiteral("ROQ:pic.bmp=junk"), QStringLiteral("ROQ:pic.png")}
        << "dir" << "dir" << "ROQ:pic.png";
    QTest::newRow("unreadable file skips to the next variable")
        << QStringList{QStringLiteral("ROQ:pic.bmp=junk"), QStringLiteral("VANTIR:pic.xpm")}
        << "dir" << "dir" << "VANTIR:pic.xpm";
    // A plain file as the root has nothing below it, so the search must move on to VANTIR; the
    // next row expects the same for a folder that is missing.
    QTest::newRow("first variable names a file")
        << QStringList{QStringLiteral("VANTIR:pic.png")} << "file" << "dir" << "VANTIR:pic.png";
    QTest::newRow("first variable names nothing")
        << QStringList{QStringLiteral("VANTIR:pic.png")} << "missing" << "dir" << "VANTIR:pic.png";
    QTest::newRow("second variable unset")
        << QStringList{QStringLiteral("ROQ:pic.png")} << "dir" << "unset" << "ROQ:pic.png";
    // The picture exists, but no variable leads to its folder, so neither the working directory
    // nor any other place may stand in for a root.
    QTest::newRow("both variables unset")
        << QStringList{QStringLiteral("ROQ:pic.png")} << "unset" << "unset" << "";
    QTest::newRow("only unreadable files")
        << QStringList{QStringLiteral("ROQ:pic.png=junk"), QStringLiteral("VANTIR:pic.bmp=junk")}
        << "dir" << "dir" << "";
    // One name is longer than "pic" and one is shorter, so neither a match on the start of the
    // name nor a shortened name will do.
    QTest::newRow("other base names do not count")
        << QStringList{QStringLiteral("ROQ:pict.png"), QStringLiteral("ROQ:pi.png")} << "dir" << "dir" << "";
}

void tst_KivDravoGui_Utils::searchOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, roq);
    QFETCH(QString, vantir);
    QFETCH(QString, winner);

    // Looks for the ending in the names, so the row with PNG data in a .jpg file is skipped as
    // well when Qt can't write JPEG.
    if (files.join(QLatin1Char(' ')).contains(QLatin1String(".jpg"))
        && !QImageWriter::supportedImageFormats().contains("jpg"))
        QSKIP("no JPEG support in this Qt");

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString roqDir = temp.filePath(QStringLiteral("roq"));
    const QString vantirDir = temp.filePath(QStringLiteral("vantir"));
    QVERIFY(QDir().mkpath(roqDir));
    QVERIFY(QDir().mkpath(vantirDir));
    // This is what the setting "file" points to. It is made for each row, and the rows with
    // another setting are not affected by it.
    QFile plain(temp.filePath(QStringLiteral("roq/plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // An entry such as "VANTIR:pic.jpg=PNG" splits into the root VANTIR, the name pic.jpg and the
    // content PNG. Without "=" the content is empty, and writePicture() goes by the ending.
    for (int i = 0; i < files.size(); ++i) {
        const QString root = files[i].section(QLatin1Char(':'), 0, 0);
        const QString rest = files[i].section(QLatin1Char(':'), 1);
        const QString name = rest.section(QLatin1Char('='), 0, 0);
        const QString content = rest.section(QLatin1Char('='), 1);
        const QString dir = root == QLatin1String("ROQ") ? roqDir : vantirDir;
        QVERIFY(writePicture(dir + QLatin1Char('/') + QLatin1String(kDefaultDir) + QLatin1Char('/') + name,
                             10 + i, content));
    }
    setRoot("VANTIR_ROQ", roq, roqDir);
    setRoot("VANTIR", vantir, vantirDir);

    const QImage image = KivDravoGui_Utils::loadImage("pic", nullptr);
    if (winner.isEmpty()) {
        QVERIFY(image.isNull());
        // One message for the whole search, however many roots and endings were tried in vain.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Could not load an image of [ pic ] of any format\n")});
    } else {
        QVERIFY(!image.isNull());
        // The width leads back to the place in the list: the entry at position 1 is 11 wide.
        // indexOf() compares whole entries, so a winner must be spelled as in the list, with
        // "=PNG" where it has one.
        QCOMPARE(image.width(), 10 + static_cast<int>(files.indexOf(winner)));
        QVERIFY(m_messages.isEmpty());
    }
}

void tst_KivDravoGui_Utils::subDirectoryAndDefaultImageDir()
{
    // The three pictures share a name and differ in width, so 11, 12 or 13 says which folder was
    // searched.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/img/pic.png")), 11));
    QVERIFY(writePicture(temp.filePath(QStringLiteral("pics/pic.png")), 12));
    QVERIFY(writePicture(temp.filePath(QStringLiteral("host/deeper/pic.png")), 13));
    qputenv("VANTIR", QFile::encodeName(temp.path()));

    QCOMPARE(KivDravoGui_Utils::loadImage("pic").width(), 11);
    // The host's own sub-directory may hold several levels.
    QCOMPARE(KivDravoGui_Utils::loadImage("pic", "host/deeper").width(), 13);

    // The new default applies where no sub-directory is passed; a sub-directory from the caller
    // still goes first, as the 13 below shows.
    KivDravoGui_Utils::setDefaultImageDir("pics");
    QCOMPARE(KivDravoGui_Utils::loadImage("pic", nullptr).width(), 12);
    QCOMPARE(KivDravoGui_Utils::loadImage("pic", "host/deeper").width(), 13);

    // The second overload takes a Sova string, here a temporary one. The load after it shows that
    // the folder is still known once that string is gone.
    KivDravoGui_Utils::setDefaultImageDir(Sova::StringBase<char>("host/deeper"));
    QCOMPARE(KivDravoGui_Utils::loadImage("pic", nullptr).width(), 13);

    KivDravoGui_Utils::setDefaultImageDir(static_cast<const char*>(nullptr));
    QCOMPARE(KivDravoGui_Utils::loadImage("pic", nullptr).width(), 11);
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_Utils::missingPictureWritesOneMessage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("image") << "image";
    QTest::newRow("pixmap") << "pixmap";
    QTest::newRow("icon") << "icon";
}

void tst_KivDravoGui_Utils::missingPictureWritesOneMessage()
{
    QFETCH(QString, kind);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Both variables lead to an empty folder, so the search fails under two roots. This must not
    // give two messages.
    qputenv("VANTIR_ROQ", QFile::encodeName(temp.path()));
    qputenv("VANTIR", QFile::encodeName(temp.path()));

    if (kind == QLatin1String("image"))
        QVERIFY(KivDravoGui_Utils::loadImage("absent", nullptr).isNull());
    else if (kind == QLatin1String("pixmap"))
        QVERIFY(KivDravoGui_Utils::loadPixmap("absent", nullptr).isNull());
    else
        QVERIFY(KivDravoGui_Utils::loadIcon("absent", nullptr).isNull());
    // Whichever of the three functions was called, the failure is reported once, in the same words
    // and with the name as it was passed.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Could not load an image of [ absent ] of any format\n")});
}

void tst_KivDravoGui_Utils::nullNameWritesNoMessage()
{
    // A null name is not the same as a picture that can't be found: the result is null too, but
    // nothing is reported.
    QVERIFY(KivDravoGui_Utils::loadImage(nullptr, nullptr).isNull());
    QVERIFY(KivDravoGui_Utils::loadPixmap(nullptr, nullptr).isNull());
    QVERIFY(KivDravoGui_Utils::loadIcon(nullptr, nullptr).isNull());
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_Utils::pathLikeNamesAreRefused_data()
{
    // Each name would reach an existing picture if it were joined into the path.
    QTest::addColumn<QString>("name");
    // Joined to the image folder, "../outside" would lead to data/kemgui/outside.png, which
    // pathLikeNamesAreRefused() creates.
    QTest::newRow("parent folder") << "../outside";
    QTest::newRow("sub-folder") << "inner/pic";
    QTest::newRow("backslash") << "inner\\pic";
    QTest::newRow("absolute path") << "/abs";
    QTest::newRow("dot dot") << "..";
}

void tst_KivDravoGui_Utils::pathLikeNamesAreRefused()
{
    QFETCH(QString, name);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // There is one real picture for each name in the table. Without them a refused name and a
    // missing file would give the same result, and the test would prove nothing.
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/outside.png")), 11));
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/img/inner/pic.png")), 12));
    // On the systems this test is written for, a backslash is an ordinary character in a file
    // name, so this is one file directly in the image folder.
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/img/inner\\pic.png")), 13));
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/img/abs.png")), 14));
    // The name ".." with the ending .png added gives "...png", so even this name has a picture it
    // could reach.
    QVERIFY(writePicture(temp.filePath(QStringLiteral("data/kemgui/img/...png")), 15, QStringLiteral("PNG")));
    qputenv("VANTIR", QFile::encodeName(temp.path()));

    const QByteArray bytes = name.toUtf8();
    QVERIFY(KivDravoGui_Utils::loadImage(bytes.constData(), nullptr).isNull());
    // A refused name is reported like a missing picture, with the name unchanged in the text.
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("Could not load an image of [ %1 ] of any format\n").arg(name)});
}

void tst_KivDravoGui_Utils::pixmapAndIconCarryTopLeftMask()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    writeKeyPicture(temp.path());

    const QImage image = KivDravoGui_Utils::loadImage("key", nullptr);
    QVERIFY(!image.isNull());
    // loadImage() returns the picture without transparency; the mask comes in with the pixmap and
    // the icon.
    QVERIFY(!image.hasAlphaChannel());
    // The expected mask is computed from the loaded image with the corner (0, 0) as key point, so
    // the test asks for the same mask and does not fix how it is worked out.
    const QImage expectedMask = monoOf(Gui::Fenn::ImageManager::createMaskWithPoint(image, QPoint(0, 0)));
    QVERIFY(!expectedMask.isNull());

    const QPixmap pixmap = KivDravoGui_Utils::loadPixmap("key", nullptr);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(monoOf(pixmap.mask()), expectedMask);

    const QIcon icon = KivDravoGui_Utils::loadIcon("key", nullptr);
    QVERIFY(!icon.isNull());
    // The icon holds the one size of the file, so asking for 8 x 8 below returns the pixels
    // unscaled and the masks can be compared.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(8, 8)});
    QCOMPARE(monoOf(icon.pixmap(QSize(8, 8)).mask()), expectedMask);
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_Utils::keyColourIsTransparent()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    writeKeyPicture(temp.path());

    const QImage shown = KivDravoGui_Utils::loadPixmap("key", nullptr).toImage();
    QCOMPARE(shown.size(), QSize(8, 8));
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    // The opposite corner has the key colour as well and becomes transparent with it, while the
    // dark pixel at (3, 3) stays opaque.
    QCOMPARE(qAlpha(shown.pixel(7, 7)), 0);
    QCOMPARE(qAlpha(shown.pixel(3, 3)), 255);
}

void tst_KivDravoGui_Utils::rgbColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("upper case") << "FF8000" << QColor(255, 128, 0);
    QTest::newRow("lower case") << "ff8000" << QColor(255, 128, 0);
    QTest::newRow("mixed case") << "0aB0c1" << QColor(10, 176, 193);
    // Red is read from the first two characters, green from the next two and blue from the last
    // two. "#F" is no hexadecimal number and gives 0, "F8" gives 248 and "00" gives 0: the prefix
    // is not skipped.
    QTest::newRow("prefix #") << "#FF8000" << QColor(0, 248, 0);
    // Text that can't be read gives black and not an invalid colour, which rgbColor() checks for
    // each row.
    QTest::newRow("empty") << "" << QColor(0, 0, 0);
    // Red is "10" (16) and green is "20" (32). Blue is the final "30" (48), so the "FF" in between
    // is passed over.
    QTest::newRow("longer text takes blue from the end") << "1020FF30" << QColor(16, 32, 48);
    QTest::newRow("not hexadecimal") << "GG20ZZ" << QColor(0, 32, 0);
    // A sign or a blank is no hexadecimal digit; a component is never negative.
    QTest::newRow("minus sign") << "-1-2-3" << QColor(0, 0, 0);
    // The pairs are " F", "0F" and "0F". The blank spoils only its own pair, which gives 0; the
    // others give 15 each.
    QTest::newRow("blank") << " F0F0F" << QColor(0, 15, 15);
}

void tst_KivDravoGui_Utils::rgbColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor colour = KivDravoGui_Utils::getRGBColor(text);
    QVERIFY(colour.isValid());
    QCOMPARE(colour, expected);
    QCOMPARE(colour.alpha(), 255);
}

void tst_KivDravoGui_Utils::styleOptionTakesRowColours_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("throughProxy");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");

    // These must be the colours that styleOptionTakesRowColours() puts into the option: a result
    // equal to them means the palette was left as it came.
    const QColor keptText(1, 2, 3);
    const QColor keptBackground(4, 5, 6);
    QTest::newRow("no colours") << "" << false << keptText << keptBackground;
    QTest::newRow("only RGB_BG") << "RGB_BG=\"FF8000\"" << false << keptText << QColor(255, 128, 0);
    QTest::newRow("only RGB_FG") << "RGB_FG=\"102030\"" << false << QColor(16, 32, 48) << keptBackground;
    QTest::newRow("both") << "RGB_FG=\"102030\" RGB_BG=\"FF8000\"" << false << QColor(16, 32, 48)
                          << QColor(255, 128, 0);
    QTest::newRow("both through a proxy") << "RGB_FG=\"102030\" RGB_BG=\"FF8000\"" << true
                                          << QColor(16, 32, 48) << QColor(255, 128, 0);
}

void tst_KivDravoGui_Utils::styleOptionTakesRowColours()
{
    QFETCH(QString, attributes);
    QFETCH(bool, throughProxy);
    QFETCH(QColor, text);
    QFETCH(QColor, background);

    // The colours are those of the set, not of the variable.
    const QByteArray xml = QStringLiteral("<SET><SET %1><VARIABLE VIEWDISP=\"A\" VALUE=\"a\" RGB_BG=\"000000\"/>"
                                          "<VARIABLE VIEWDISP=\"B\" VALUE=\"b\"/></SET></SET>")
                               .arg(attributes)
                               .toUtf8();
    KivDravoGui_TreeModel model;
    // Made before the contents are set, so it watches the model while it is being filled, and it
    // ends the program if the model breaks the rules of Qt's item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(xml.constData()));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    const QAbstractItemModel* shown = throughProxy ? static_cast<QAbstractItemModel*>(&proxy) : &model;

    QStyleOptionViewItem option;
    // A palette keeps separate colours for each group. All three are set here and checked below,
    // so a row colour that reached only the active group would be noticed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option.palette.setColor(group, QPalette::Text, QColor(1, 2, 3));
        option.palette.setColor(group, QPalette::WindowText, QColor(1, 2, 3));
        option.palette.setColor(group, QPalette::Base, QColor(4, 5, 6));
        option.palette.setColor(group, QPalette::Window, QColor(4, 5, 6));
    }
    // This role has nothing to do with row colours and has to come through unchanged.
    option.palette.setColor(QPalette::Highlight, QColor(7, 8, 9));

    // The variable in column 0 has a black RGB_BG of its own and the one in column 1 has none.
    // Both must give the same result, since the colours come from the set around them.
    for (int column = 0; column < 2; ++column) {
        // Left non-const so that the first call gets a changeable index; the reference below
        // passes the same index as a constant one.
        QModelIndex index = shown->index(0, column);
        QVERIFY(index.isValid());
        const QStyleOptionViewItem result = KivDravoGui_Utils::getComponentStyleOption(index, option);
        // A constant index, such as a view's currentIndex(), gives the same colours.
        const QModelIndex& constIndex = index;
        QCOMPARE(KivDravoGui_Utils::getComponentStyleOption(constIndex, option).palette, result.palette);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(result.palette.color(group, QPalette::Text), text);
            QCOMPARE(result.palette.color(group, QPalette::WindowText), text);
            QCOMPARE(result.palette.color(group, QPalette::Base), background);
            QCOMPARE(result.palette.color(group, QPalette::Window), background);
            QCOMPARE(result.palette.color(group, QPalette::Highlight), QColor(7, 8, 9));
        }
    }
}

void tst_KivDravoGui_Utils::styleOptionOfForeignIndexIsUnchanged()
{
    // An index of another model carries no row; reading one there would crash.
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("x")));
    QStyleOptionViewItem option;
    // A colour set by the test makes sure that a default palette in the result would not pass for
    // an unchanged one.
    option.palette.setColor(QPalette::Base, QColor(4, 5, 6));

    QModelIndex foreign = other.index(0, 0);
    QCOMPARE(KivDravoGui_Utils::getComponentStyleOption(foreign, option).palette, option.palette);
    // An invalid index belongs to no model at all, and the option must again come back as it was.
    QModelIndex invalid;
    QCOMPARE(KivDravoGui_Utils::getComponentStyleOption(invalid, option).palette, option.palette);
}

void tst_KivDravoGui_Utils::styleOptionsOfRowsWithOtherColours()
{
    // Rows asked in turn with one option, as a paint asks: each gets its own colours.
    KivDravoGui_TreeModel model;
    model.setDravoContents(document("<SET>"
                                    "<SET RGB_FG=\"102030\" RGB_BG=\"FF8000\"><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/></SET>"
                                    "<SET RGB_FG=\"405060\"><VARIABLE VIEWDISP=\"A\" VALUE=\"b\"/></SET>"
                                    "<SET RGB_BG=\"FF8000\"><VARIABLE VIEWDISP=\"A\" VALUE=\"c\"/></SET>"
                                    "<SET><VARIABLE VIEWDISP=\"A\" VALUE=\"d\"/></SET>"
                                    "<SET RGB_FG=\"102030\" RGB_BG=\"00FF00\"><VARIABLE VIEWDISP=\"A\" VALUE=\"e\"/></SET>"
                                    "</SET>"));
    QStyleOptionViewItem option;
    option.palette.setColor(QPalette::Text, QColor(1, 2, 3));
    option.palette.setColor(QPalette::Base, QColor(4, 5, 6));
    // Same colours, other current group. If a palette made for one option were reused for the
    // other, the group check in the loop would catch it.
    QStyleOptionViewItem inactive(option);
    inactive.palette.setCurrentColorGroup(QPalette::Inactive);

    // Row 1 has only a text colour and row 2 only a background, so the other colour comes from the
    // option. Rows 0 and 2 share a background and rows 0 and 4 a text colour: a palette reused on
    // the strength of one matching colour would be wrong in one of them.
    const QList<QPair<QColor, QColor>> expected{{QColor(16, 32, 48), QColor(255, 128, 0)},
                                                {QColor(64, 80, 96), QColor(4, 5, 6)},
                                                {QColor(1, 2, 3), QColor(255, 128, 0)},
                                                {QColor(1, 2, 3), QColor(4, 5, 6)},
                                                {QColor(16, 32, 48), QColor(0, 255, 0)}};
    // The second round asks for each row again after all the others, when any result remembered
    // from the first round would be in use.
    for (int round = 0; round < 2; ++round) {
        for (int row = 0; row < expected.size(); ++row) {
            const QModelIndex index = model.index(row, 0);
            for (const QStyleOptionViewItem* given : {&option, &inactive}) {
                const QPalette palette = KivDravoGui_Utils::getComponentStyleOption(index, *given).palette;
                QCOMPARE(palette.currentColorGroup(), given->palette.currentColorGroup());
                QCOMPARE(palette.color(QPalette::Active, QPalette::Text), expected[row].first);
                QCOMPARE(palette.color(QPalette::Active, QPalette::Base), expected[row].second);
            }
        }
    }
}

void tst_KivDravoGui_Utils::changedPictureIsSeen_data()
{
    // What happens to VANTIR's pic.bmp (red, 6 wide) between two loads, and
    // what the second load shows: a colour and width, or nothing.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("width");

    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    for (const char* form : {"image", "pixmap", "cell"}) {
        // Starts a row with a name like "pixmap: removed" and returns the table entry by
        // reference, so the caller can append the colour and the width with <<. Three forms and
        // seven changes make 21 rows.
        const auto row = [form](const char* change) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(form), QLatin1String(change))))
                << QString::fromLatin1(form) << QString::fromLatin1(change);
        };
        row("unchanged") << red << 6;
        row("added") << red << 6;
        // Only the inode differs: the same size, the same times to the nanosecond.
        row("replaced by a file of the same size and times") << blue << 6;
        // Only the change time differs.
        row("rewritten in place at the same size and modification time") << blue << 6;
        row("rewritten larger") << blue << 8;
        // The new picture lies below VANTIR_ROQ, which is searched before VANTIR, so it must win
        // although the file loaded before has not changed.
        row("one found before it added") << blue << 6;
        // Width 0 stands for no picture; the colour is then not looked at.
        row("removed") << QColor() << 0;
    }
}

// Loads "pic", changes the files in one way and loads it again. Each branch first proves with
// stat() that the files differ only as its row says, so a failure points to the loading and not to
// the file system. The results must be the same whether pictures are kept or not; only the cache
// keys of the unchanged file may differ.
void tst_KivDravoGui_Utils::changedPictureIsSeen()
{
    QFETCH_GLOBAL(bool, keep);
    QFETCH(QString, form);
    QFETCH(QString, change);
    QFETCH(QColor, colour);
    QFETCH(int, width);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString img = temp.filePath(QStringLiteral("vantir/") + QLatin1String(kDefaultDir));
    const QString pic = img + QLatin1String("/pic.bmp");
    // The replacement is prepared in a folder of its own, outside any root, and can't be found
    // before the folders are renamed.
    const QString next = temp.filePath(QStringLiteral("next"));
    QVERIFY(QDir().mkpath(img));
    QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("roq"))));
    qputenv("VANTIR_ROQ", QFile::encodeName(temp.filePath(QStringLiteral("roq"))));
    qputenv("VANTIR", QFile::encodeName(temp.filePath(QStringLiteral("vantir"))));
    const QByteArray redBytes = pictureBytes(QColor(200, 0, 0));
    const QByteArray blueBytes = pictureBytes(QColor(0, 0, 200));
    // The rows that promise an equal size depend on this.
    QCOMPARE(redBytes.size(), blueBytes.size());

    if (change != QLatin1String("added")) {
        QVERIFY(writeFile(pic, redBytes));
        // An old, fixed time that can be set again after a rewrite; the modification time then
        // says nothing about the change.
        QVERIFY(setOldTime(pic));
    }
    if (change.startsWith(QLatin1String("replaced"))) {
        // Two files whose stamps differ in the inode only; renaming their
        // folders puts the second in the first's place without touching it.
        const QString other = next + QLatin1String("/pic.bmp");
        QVERIFY(writeFile(other, blueBytes));
        bool sameChangeTime = false;
        // Each setOldTime() moves the change time to the present. If both calls fall within one
        // tick of the clock, the two files get the same change time, so a few tries are usually
        // enough; after 20 the row is skipped, since its premise can't be met.
        for (int attempt = 0; attempt < 20 && !sameChangeTime; ++attempt) {
            QVERIFY(setOldTime(pic));
            QVERIFY(setOldTime(other));
            sameChangeTime = sameTime(statOf(pic).st_ctim, statOf(other).st_ctim);
        }
        if (!sameChangeTime)
            QSKIP("the file system gave two files no equal change time");
    }
    // A file read within the tick of its last change is not kept. Waiting here makes sure that the
    // first load is kept when keep is on, and that a later rewrite gets a newer change time.
    if (QFile::exists(pic))
        QTRY_VERIFY(settled(pic));

    qint64 firstKey = 0;
    const QImage first = loadedPic(form, &firstKey);
    if (change == QLatin1String("added")) {
        QVERIFY(first.isNull());
        QCOMPARE(m_messages.size(), 1);
        // Clears the message of the first, failed load, so the check at the end sees only what the
        // second load reports.
        m_messages.clear();
    } else {
        // The pixel (3, 2) lies away from the white corner and so has the fill colour in all three
        // forms.
        QCOMPARE(first.pixelColor(3, 2), QColor(200, 0, 0));
    }
    const struct stat before = statOf(pic);

    if (change == QLatin1String("added")) {
        QVERIFY(writeFile(pic, redBytes));
    } else if (change.startsWith(QLatin1String("replaced"))) {
        // Renaming the folders leaves the entry of the file itself untouched. Renaming the file
        // could move its change time, and then more than the inode would differ.
        QVERIFY(QDir().rename(img, temp.filePath(QStringLiteral("old"))));
        QVERIFY(QDir().rename(next, img));
        const struct stat after = statOf(pic);
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QVERIFY(sameTime(after.st_mtim, before.st_mtim));
        QVERIFY(sameTime(after.st_ctim, before.st_ctim));
    } else if (change.startsWith(QLatin1String("rewritten in place"))) {
        // ReadWrite overwrites the bytes in place, so the inode and the size stay. The call after
        // it restores the modification time, leaving the change time as the only trace of the
        // rewrite.
        QVERIFY(writeFile(pic, blueBytes, QIODevice::ReadWrite));
        QVERIFY(setOldTime(pic));
        const struct stat after = statOf(pic);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QVERIFY(sameTime(after.st_mtim, before.st_mtim));
        QVERIFY(!sameTime(after.st_ctim, before.st_ctim));
    } else if (change == QLatin1String("rewritten larger")) {
        // The wider picture takes more bytes, so here the size of the file gives the change away
        // as well.
        QVERIFY(writeFile(pic, pictureBytes(QColor(0, 0, 200), 8)));
        QVERIFY(setOldTime(pic));
    } else if (change == QLatin1String("one found before it added")) {
        QVERIFY(writeFile(temp.filePath(QStringLiteral("roq/%1/pic.png").arg(QLatin1String(kDefaultDir))),
                          pictureBytes(QColor(0, 0, 200), 6, "PNG")));
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(pic));
    }

    qint64 key = 0;
    // Two objects with the same cache key share the same picture data, so the key tells a picture
    // handed out again from one that was read anew, even when their pixels are equal.
    const QImage shown = loadedPic(form, &key);
    if (width == 0) {
        QVERIFY(shown.isNull());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Could not load an image of [ pic ] of any format\n")});
        return;
    }
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(shown.width(), width);
    QCOMPARE(shown.pixelColor(3, 2), colour);
    // A plain image has no mask, so the transparent corner is expected of the pixmap and the cell
    // only.
    if (form != QLatin1String("image"))
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    // Kept, an unchanged file is not read again: the same picture is handed out.
    if (change == QLatin1String("unchanged"))
        QCOMPARE(key == firstKey, keep);
    else
        QVERIFY(key != firstKey);
}

void tst_KivDravoGui_Utils::keptPicturesAreBounded()
{
    QFETCH_GLOBAL(bool, keep);
    if (!keep)
        QSKIP("only kept pictures are bounded");
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    qputenv("VANTIR", QFile::encodeName(temp.path()));
    // One more than the 256 pictures that are kept, so exactly one has to go.
    const int files = 257;
    // The files all have the same contents and differ in name only, so a key found again below
    // belongs to the name and not to the pixels.
    const QByteArray bytes = pictureBytes(Qt::green);
    for (int i = 0; i < files; ++i)
        QVERIFY(writeFile(temp.filePath(QStringLiteral("%1/p%2.bmp").arg(QLatin1String(kDefaultDir)).arg(i)), bytes));
    // The last file written has the latest change time; once the clock has passed it, it has
    // passed the others too.
    QTRY_VERIFY(settled(temp.filePath(QStringLiteral("%1/p%2.bmp").arg(QLatin1String(kDefaultDir)).arg(files - 1))));

    QVector<qint64> keys;
    for (int i = 0; i < files; ++i)
        keys << KivDravoGui_Utils::loadPixmap(QByteArray("p").append(QByteArray::number(i)).constData()).cacheKey();
    // The most recently used 256 are kept; the first, used least recently, was given up.
    QCOMPARE(KivDravoGui_Utils::loadPixmap("p256").cacheKey(), keys[256]);
    // After the loads, p0 was the oldest and made room for p256, so p1 is the oldest one left.
    // Finding it shows that no more than one picture was given up.
    QCOMPARE(KivDravoGui_Utils::loadPixmap("p1").cacheKey(), keys[1]);
    // Asked last on purpose: p0 has to be read again and takes a place, which could push out a
    // picture that the checks above still need.
    QVERIFY(KivDravoGui_Utils::loadPixmap("p0").cacheKey() != keys[0]);
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_Utils::keptPicturesOnAnotherThread()
{
    QFETCH_GLOBAL(bool, keep);
    if (!keep)
        QSKIP("only kept pictures are shared between threads");
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    qputenv("VANTIR", QFile::encodeName(temp.path()));
    const QString kept = temp.filePath(QStringLiteral("%1/kept.bmp").arg(QLatin1String(kDefaultDir)));
    const QString other = temp.filePath(QStringLiteral("%1/other.bmp").arg(QLatin1String(kDefaultDir)));
    QVERIFY(writeFile(kept, pictureBytes(Qt::red)));
    QVERIFY(writeFile(other, pictureBytes(Qt::blue)));
    // Both files have to be settled. Otherwise "other" might not be kept merely because it is too
    // new, and the last check would pass for the wrong reason.
    QTRY_VERIFY(settled(kept) && settled(other));
    // This load on the application's thread is what puts the picture among the kept ones.
    const qint64 keptKey = KivDravoGui_Utils::loadImage("kept").cacheKey();

    // Another thread is handed the kept image, and keeps nothing itself:
    // pixmaps and icons are made and released on the application's thread.
    qint64 keptThere = 0;
    qint64 otherThere = 0;
    // The thread only stores the two keys, and the comparisons are made after it has ended. A
    // failing QVERIFY returns from the function it stands in, which would be the lambda and not
    // the test.
    std::unique_ptr<QThread> thread(QThread::create([&keptThere, &otherThere] {
        keptThere = KivDravoGui_Utils::loadImage("kept").cacheKey();
        otherThere = KivDravoGui_Utils::loadImage("other").cacheKey();
    }));
    thread->start();
    // Once wait() has returned true the thread is finished, so the two variables it wrote can be
    // read without a lock.
    QVERIFY(thread->wait(10000));
    QCOMPARE(keptThere, keptKey);
    // A null image has the key 0, so this shows that the other thread did load a picture.
    QVERIFY(otherThere != 0);
    // The application's thread gets a new picture with another key, which means that the load on
    // the other thread was not kept. Without the check above, a failed load there would pass this
    // one too.
    QVERIFY(KivDravoGui_Utils::loadImage("other").cacheKey() != otherThere);
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(tst_KivDravoGui_Utils)
#include "tst_KivDravoGui_Utils.moc"
