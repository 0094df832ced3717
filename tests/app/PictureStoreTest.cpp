/*
 * Checks PictureStore against the five picture libraries built with the program: each key face in
 * all four looks, the named and design pictures, and the animation. It then checks how start-up
 * reacts when a library is missing, is not a resource file, or holds a missing or undecodable
 * picture. Store tests call Open() before LoadPictureSets() or AnimationData(), and the loaded
 * pixmaps can still be read after Close(). The failure tests copy the libraries into a temporary
 * folder, break one, and start a WindowUnderTest there, expecting exactly one picture-error prompt
 * and a closed window.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QProcess>
#include <QTemporaryDir>

#include "app/PictureStore.h"
#include "tests/app/AppTestSupport.h"

namespace kv::app::testing {
namespace {

using workflow::PictureRef;
using workflow::PictureSet;
using workflow::testing::Prompt;

// Base names of the five libraries; each also becomes one case of the MissingLibrary suite.
constexpr const char* kLibraries[] = {"om", "sm", "fm", "bm", "dm"};

// For example, dir "/tmp/x" and library "om" give "/tmp/x/om7315.rcc".
QString LibraryFile(const QString& dir, const QString& library) {
    return dir + "/" + library + "7315.rcc";
}

// A program folder with copies of the built picture libraries.
class ProgramFolder {
  public:
    // Copy results go unchecked; a failed copy would surface as a missing library in the test.
    ProgramFolder() {
        for (const char* library : kLibraries) {
            QFile::copy(LibraryFile(ProgramDir(), library), LibraryFile(dir_.path(), library));
        }
    }
    // Ends in "/" like ProgramDir(), which the tests join directly with file names.
    QString Path() const { return dir_.path() + "/"; }
    QString Library(const QString& name) const { return LibraryFile(dir_.path(), name); }

  private:
    // The temporary folder is removed with the object, so each test breaks its own fresh copy.
    QTemporaryDir dir_;
};

TEST(PictureStoreTest, LoadsEveryPictureOfTheBuiltLibraries) {
    PictureStore store(ProgramDir());
    ASSERT_TRUE(store.Open());
    ASSERT_TRUE(store.LoadPictureSets());
    // Closed before reading, so the checks below show that loaded pixmaps outlive the open
    // libraries.
    store.Close();

    // Each key's faces are drawn at the key's size, in all four looks.
    for (const PictureSet set :
         {PictureSet::Normal, PictureSet::Learned, PictureSet::Selected, PictureSet::Preset}) {
        // Indices 0 and 0x28 are the first and last keys; their sizes, 44x41 and 49x35, match
        // IBtn1 and IBtn39 on the remote.
        EXPECT_EQ(store.Pixmap(PictureRef::FromSet(set, 0)).size(), QSize(44, 41));
        EXPECT_EQ(store.Pixmap(PictureRef::FromSet(set, 0x28)).size(), QSize(49, 35));
        // Each set holds indices 0 to 127; 128 is past the end and yields a null pixmap.
        EXPECT_FALSE(store.Pixmap(PictureRef::FromSet(set, 127)).isNull());
    }
    EXPECT_TRUE(store.Pixmap(PictureRef::FromSet(PictureSet::Normal, 128)).isNull());
    EXPECT_EQ(store.Pixmap(PictureRef::Named("gifquillon")).size(), QSize(413, 86));
    EXPECT_EQ(store.Pixmap(PictureRef::Named("deletehui")).size(), QSize(137, 37));
    EXPECT_EQ(store.Pixmap(PictureRef::Design("Image1")).size(), QSize(1028, 737));
    EXPECT_EQ(store.Pixmap(PictureRef::Design("z")).size(), QSize(197, 731));
}

TEST(PictureStoreTest, TheFourLooksOfAKeyDiffer) {
    PictureStore store(ProgramDir());
    ASSERT_TRUE(store.Open() && store.LoadPictureSets());
    QList<QImage> looks;
    for (const PictureSet set :
         {PictureSet::Normal, PictureSet::Learned, PictureSet::Selected, PictureSet::Preset}) {
        // Index 4 is the enabled key TV/ VOL+, one face per look.
        looks.append(store.Pixmap(PictureRef::FromSet(set, 4)).toImage());
    }
    // Each of the six pairs is compared once.
    for (int a = 0; a < looks.size(); ++a) {
        for (int b = a + 1; b < looks.size(); ++b) {
            // Told apart in grey as well: the shapes differ, not only the hues.
            EXPECT_NE(looks[a].convertToFormat(QImage::Format_Grayscale8),
                      looks[b].convertToFormat(QImage::Format_Grayscale8))
                << a << " " << b;
        }
    }
}

TEST(PictureStoreTest, TheAnimationIsAMovieOfSeveralFrames) {
    PictureStore store(ProgramDir());
    ASSERT_TRUE(store.Open());
    // The data is taken while the store is open and copied into a QByteArray, so Close() does not
    // affect the decoding below.
    const std::string data = store.AnimationData();
    store.Close();
    QByteArray bytes = QByteArray::fromStdString(data);
    QBuffer buffer(&bytes);
    QImageReader frames(&buffer);
    EXPECT_EQ(frames.format(), "gif");
    EXPECT_GT(frames.imageCount(), 1);
    int decoded = 0;
    while (frames.canRead()) {
        const QImage frame = frames.read();
        ASSERT_EQ(frame.size(), QSize(417, 89)) << "frame " << decoded;
        ++decoded;
    }
    // Every frame the header announces must decode, with none cut short.
    EXPECT_EQ(decoded, frames.imageCount());
    // A fresh buffer, because the reader above has already consumed the first one.
    QBuffer again(&bytes);
    EXPECT_TRUE(QMovie(&again).isValid());
}

class MissingLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingLibrary, EndsTheStartWithThePictureMessage) {
    ProgramFolder folder;
    // Removal must succeed, which also proves the copy had put the library there.
    ASSERT_TRUE(QFile::remove(folder.Library(GetParam())));
    WindowUnderTest window(folder.Path());

    window.Start();

    EXPECT_EQ(window.dialogs.shown, std::vector{Prompt("调用图片出错！")});
    EXPECT_TRUE(window.Window().Model().Closed());
}

TEST_P(MissingLibrary, AFileThatIsNoLibraryCountsAsMissing) {
    ProgramFolder folder;
    QFile broken(folder.Library(GetParam()));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a resource file");
    broken.close();
    PictureStore store(folder.Path());
    // An unreadable library fails Open() just like a missing one.
    EXPECT_FALSE(store.Open());
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibrary, ::testing::ValuesIn(kLibraries));

// A library whose last picture is missing or not a picture at all, packed by
// the same resource compiler the build uses.
struct BrokenPicture {
    const char* name;
    const char* library;
    bool lastPictureMissing;  // else present but undecodable
};

class BrokenPictureTest : public ::testing::TestWithParam<BrokenPicture> {};

TEST_P(BrokenPictureTest, EndsTheStartWithThePictureMessage) {
    ProgramFolder folder;
    QTemporaryDir work;
    // An HTML file stored under a .gif name stands as a picture that cannot be decoded.
    QFile::copy(ProgramDir() + "studyhelp.html", work.filePath("junk.gif"));
    QImage face(10, 10, QImage::Format_RGB32);
    face.fill(Qt::gray);
    ASSERT_TRUE(face.save(work.filePath("face.png")));
    QByteArray list = "<RCC><qresource prefix=\"/\">\n";
    // last is the number of entries: 127 leaves gif127 out, so the picture is missing; 128
    // includes gif127, pointing at junk.gif, so it is undecodable. NormalMissing, for example,
    // writes gif0 to gif126.
    const int last = GetParam().lastPictureMissing ? 127 : 128;
    for (int index = 0; index < last; ++index) {
        const char* file = index == 127 ? "junk.gif" : "face.png";
        list += "<file alias=\"gif" + QByteArray::number(index) + "\">" + file + "</file>\n";
    }
    list += "</qresource></RCC>\n";
    QFile qrc(work.filePath("broken.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
    qrc.write(list);
    qrc.close();
    // The good library is removed first, so only rcc's output can be found under that name.
    QFile::remove(folder.Library(GetParam().library));
    // --binary produces a loadable .rcc at the library's own path; a nonzero exit fails the test
    // before the start.
    ASSERT_EQ(QProcess::execute(RCC_PATH, {"--binary", "--output",
                                           folder.Library(GetParam().library), qrc.fileName()}),
              0);

    WindowUnderTest window(folder.Path());
    window.Start();

    EXPECT_EQ(window.dialogs.shown, std::vector{Prompt("调用图片出错！")});
    EXPECT_TRUE(window.Window().Model().Closed());
}

// Four libraries, alternating between a missing and an undecodable last picture.
INSTANTIATE_TEST_SUITE_P(Sets, BrokenPictureTest,
                         ::testing::Values(BrokenPicture{"NormalMissing", "om", true},
                                           BrokenPicture{"LearnedUndecodable", "sm", false},
                                           BrokenPicture{"SelectedMissing", "fm", true},
                                           BrokenPicture{"PresetUndecodable", "dm", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kv::app::testing
