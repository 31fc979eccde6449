// Whole exports into files read back with FFmpeg's demuxer and decoder and with giflib.
#include "timelapse/TimelapseExport.h"

#include "TestSupport.h"
#include "imaging/JpegCodec.h"
#include "timelapse/TimelapsePartFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/resource.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
using TStatus = TTimelapseResult::TStatus;
// Each channel of the two colours is 20 or 230, so a jitter of a few steps stays within 0 to 255,
// and red and blue are 210 apart in two channels, far more than Near() tolerates.
const QColor kRed(230, 20, 20);
const QColor kBlue(20, 20, 230);

TDateTime MayFirst(int hour, int minute) {
    return DateTimeAt(2024, 5, 1, hour, minute);
}

// A picture of one colour with some noise, so that it does not compress to nothing.
QByteArray Picture(const QColor& colour, int width = 160, int height = 120) {
    QImage picture(width, height, QImage::Format_BGR888);
    // The seed is fixed, so equal arguments give the same pixels on each run.
    quint32 noise = 7;
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits are a number from 0 to 7, so the jitter runs from -4 to 3: a red
            // of 230 becomes 226 to 233. One value serves all three channels of a pixel.
            const int jitter = int(noise >> 29) - 4;
            // Format_BGR888 stores blue first, then green and red. qBound() keeps a colour near 0
            // or 255 from wrapping in the cast.
            row[3 * x] = uchar(qBound(0, colour.blue() + jitter, 255));
            row[3 * x + 1] = uchar(qBound(0, colour.green() + jitter, 255));
            row[3 * x + 2] = uchar(qBound(0, colour.red() + jitter, 255));
        }
    }
    return EncodeJpeg(picture, 90);
}

// Gives each test two temporary folders: Save() fills the image tree below app, and exports write
// into out, so OutFiles() sees only what an export or the test itself put there. The members are
// public because the prepare functions of EndCase call them from outside the class.
class TimelapseExportTest : public ::testing::Test {
public:
    // A picture of camera "cam" at 14:mm of 2024-05-01, in its minute folder.
    QString Save(int minute, const QByteArray& bytes) {
        // The minute is padded to two digits and the seconds are 00: Save(4, ...) writes
        // cam/2024/05/01/14/20240501140400_cam.jpg. The frame's time comes from this name, so
        // minute must lie in 0 to 59.
        const QString path = images() + QStringLiteral("/cam/2024/05/01/14/2024050114") +
                             QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')) +
                             QStringLiteral("00_cam.jpg");
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    QString images() const { return app.file(QStringLiteral("Images")); }
    QString Out(const char* name) const { return out.filePath(QLatin1String(name)); }
    // The files of the output folder: what an export left there.
    QStringList OutFiles() const {
        // Hidden files are asked for because a part file's name begins with a dot; without the
        // flag one left behind would go unnoticed.
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Ten pictures; the output a.mp4.
    QString SaveSome() {
        // Minutes 0, 4, 8 and so on are blue and 2, 6, 10 and so on are red, so neighbouring
        // frames differ in colour.
        for (int minute = 0; minute < 20; minute += 2)
            Save(minute, Picture(minute % 4 ? kRed : kBlue));
        return Out("a.mp4");
    }
    QString OutFolder() const { return out.path(); }

    // The range 14:00 to 14:59 covers each minute that Save() can write. Frame rate and caption
    // keep the defaults of TTimelapseRequest unless the test sets them afterwards.
    TTimelapseRequest Request(TTimelapseFormat format, const QString& output) const {
        TTimelapseRequest request;
        request.ImageFolder = images();
        request.Camera = QStringLiteral("cam");
        request.From = MayFirst(14, 0);
        request.To = MayFirst(14, 59);
        request.Format = format;
        request.OutputPath = output;
        return request;
    }

    TempAppPath app;
    QTemporaryDir out;
};

// What giflib reads back of an animated GIF.
struct TGifRead {
    int Width = 0, Height = 0;
    std::vector<int> Delays;    // hundredths of a second, per frame
    std::vector<QImage> Frames; // each frame's own rectangle, as colours
    bool Loops = false;
};

// Loads the whole file with DGifSlurp() and copies out what the tests compare. A file that cannot
// be opened or parsed gives no frames and a size of 0 x 0, so the caller's check of the frame
// count fails before any frame is accessed.
TGifRead ReadGif(const QString& path) {
    TGifRead read;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif)
        return read;
    if (DGifSlurp(gif) == GIF_OK) {
        read.Width = gif->SWidth;
        read.Height = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            GraphicsControlBlock control{};
            // A frame without a graphics control block has no delay of its own; -1 marks it, a
            // value no stored delay can have.
            read.Delays.push_back(
                DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
            // A frame's local colour table takes precedence over the file's global one.
            const ColorMapObject* map =
                image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            QImage frame(image.ImageDesc.Width, image.ImageDesc.Height, QImage::Format_RGB32);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    // RasterBits holds one palette index per byte, row after row without padding,
                    // so the row length is the width of the frame's own rectangle and not that of
                    // the screen.
                    const GifColorType c = map->Colors[image.RasterBits[y * frame.width() + x]];
                    frame.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
                }
            read.Frames.push_back(frame);
        }
        // The blocks before the first picture are kept with it.
        const int blocks = gif->ImageCount > 0 ? gif->SavedImages[0].ExtensionBlockCount : 0;
        for (int i = 0; i < blocks; ++i) {
            const ExtensionBlock& block = gif->SavedImages[0].ExtensionBlocks[i];
            // The looping block is known by 11 characters without an ending zero, hence memcmp()
            // after the check of the length. The repeat count that follows is not read.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
                read.Loops = true;
        }
    }
    // Closing frees the saved images and colour tables, which is why the frames were copied into
    // QImages before.
    DGifCloseFile(gif, &error);
    return read;
}

// Mean colour of a rectangle.
QColor Mean(const QImage& image, const QRect& area) {
    qint64 r = 0, g = 0, b = 0, n = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <=: QRect(0, 0,
    // 40, 40) runs from 0 to 39 and gives n = 1600. The area must lie within the image and must
    // not be empty, as n is the divisor.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++n) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

// Compares channel by channel. The tolerance absorbs the losses of JPEG and of a GIF palette: a
// red of 210 still counts as 230, while blue in place of red is off by 210.
bool Near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Six files go in and four frames come out, in the order of their minutes: 0 red, 2 blue, 8 blue,
// 10 red. The two damaged files must be reported and passed over without ending the export.
TEST_F(TimelapseExportTest, GifHoldsEveryGoodPictureScaledToTheFirstWithItsDelay) {
    Save(0, Picture(kRed));
    Save(2, Picture(kBlue));
    const QString damaged = Save(4, Picture(kRed).left(300));
    Save(6, "not a picture at all");
    // Half the size: stretched over the whole frame, not placed in a corner.
    Save(8, Picture(kBlue, 80, 60));
    Save(10, Picture(kRed));

    TTimelapseRequest request = Request(TTimelapseFormat::Gif, Out("day.gif"));
    // GIF counts delays in hundredths of a second: 100 / 4 gives the 25 expected of each frame
    // below.
    request.Fps = 4;
    QStringList skipped;
    TTimelapseCallbacks callbacks;
    int lastDone = -1, lastTotal = -1;
    callbacks.Progress = [&](const TTimelapseProgress& p) {
        // The counting phase reports through the same callback; its values are left out so that
        // the last pair kept belongs to the frames.
        if (!p.Counting) {
            lastDone = p.Done;
            lastTotal = p.Total;
        }
    };
    callbacks.Skipped = [&](const QString& path, const QString&) {
        skipped << path;
    };
    const TTimelapseResult result = RunTimelapseExport(request, callbacks);

    ASSERT_EQ(result.Status, TStatus::Done) << result.Error.toStdString();
    EXPECT_EQ(result.Frames, 4);
    EXPECT_EQ(result.Skipped, 2);
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped.first(), damaged);
    // Done counts the pictures dealt with, skipped ones included, so it reaches 6 although the
    // file has 4 frames.
    EXPECT_EQ(lastDone, 6);
    EXPECT_EQ(lastTotal, 6);
    EXPECT_EQ(OutFiles(), QStringList({QStringLiteral("day.gif")}));

    const TGifRead gif = ReadGif(Out("day.gif"));
    EXPECT_EQ(gif.Width, 160);
    EXPECT_EQ(gif.Height, 120);
    EXPECT_TRUE(gif.Loops);
    ASSERT_EQ(gif.Frames.size(), 4u);
    EXPECT_EQ(gif.Delays, std::vector<int>(4, 25));
    const QColor expected[] = {kRed, kBlue, kBlue, kRed};
    for (size_t i = 0; i < 4; ++i) {
        // A GIF frame may store a rectangle smaller than the screen. The full size is demanded
        // before measuring because the areas below reach x = 159 and y = 79.
        ASSERT_EQ(gif.Frames[i].size(), QSize(160, 120));
        // This area alone would also pass for an 80 x 60 picture left unscaled in the corner. The
        // second one, x 140 to 159 and y 60 to 79, lies outside such a picture.
        EXPECT_TRUE(Near(Mean(gif.Frames[i], QRect(0, 0, 40, 40)), expected[i])) << i;
        // The far corner of the scaled picture too; the caption lies lower down.
        EXPECT_TRUE(Near(Mean(gif.Frames[i], QRect(140, 60, 20, 20)), expected[i])) << i;
    }
    // The caption: white letters in the lower right corner.
    const QImage& last = gif.Frames[3];
    // The red background has a grey value of about 92 (qGray() weighs red 11, green 16 and blue 5
    // out of 32), so pixels above 240 can only come from the caption's letters.
    int white = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 60; x < 160; ++x)
            white += qGray(last.pixel(x, y)) > 240;
    EXPECT_GT(white, 50);
}

struct TVideoRead {
    std::string Codec;
    int Width = 0, Height = 0;
    int PixelFormat = -1;
    AVRational Rate{0, 1};
    int Packets = 0;
    QStringList TopBoxes;
    QColor FirstCorner; // mean Y, Cb, Cr of the first frame's top left 16 x 16
};

// Looks at the file twice: first at its bytes, to list the top-level boxes in file order, then
// through FFmpeg, to take the stream's parameters, count its packets and decode the first frame.
// If it cannot be opened, codec, size and rate keep defaults that match no expected value.
TVideoRead ReadMp4(const QString& path) {
    TVideoRead read;
    const QByteArray bytes = ReadWholeFile(path);
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        // A box starts with its length, four big-endian bytes that count this header too, followed
        // by a type of four characters. Adding the length leads to the next box.
        const auto size = qFromBigEndian<quint32>(bytes.constData() + at);
        read.TopBoxes << QString::fromLatin1(bytes.mid(at + 4, 4));
        // Lengths 0 and 1 have special meanings in MP4 (up to the end of the file, and a 64-bit
        // length after the type); the walk ends there with the box already listed. Without this a
        // 0 would loop for ever.
        if (size < 8)
            break;
        at += size;
    }
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input() frees the context itself, so returning here leaves nothing
    // to close.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return read;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        const AVStream* stream = format->streams[index];
        read.Codec = avcodec_get_name(stream->codecpar->codec_id);
        read.Width = stream->codecpar->width;
        read.Height = stream->codecpar->height;
        read.PixelFormat = stream->codecpar->format;
        read.Rate = stream->avg_frame_rate;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, stream->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool decoded = false;
        // Takes one frame at most. Until the decoder has a picture ready, avcodec_receive_frame()
        // returns an error and the next packet tries again; once decoded is set, later calls do
        // nothing.
        const auto takeFrame = [&] {
            if (decoded || avcodec_receive_frame(decoder, frame) < 0)
                return;
            decoded = true;
            int sum[3] = {};
            for (int plane = 0; plane < 3; ++plane) {
                // In 4:2:0 the colour planes have half the width and height, so 16 x 16 pixels are
                // 256 values of Y but 64 each of Cb and Cr.
                const int side = plane == 0 ? 16 : 8;
                // Rows may be padded in memory, so they lie linesize bytes apart, not the
                // picture's width.
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        sum[plane] += frame->data[plane][y * frame->linesize[plane] + x];
                sum[plane] /= side * side;
            }
            // QColor serves as a plain triple here: red() returns Y, green() Cb and blue() Cr.
            read.FirstCorner = QColor(sum[0], sum[1], sum[2]);
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                // Counted before decoding, so the number does not depend on the decoder taking the
                // packet, which it may refuse once its frames are no longer fetched.
                ++read.Packets;
                if (avcodec_send_packet(decoder, packet) >= 0)
                    takeFrame();
            }
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the stream has ended. It may hold frames back for
        // reordering, and in a video of a few frames the first may come out only now.
        avcodec_send_packet(decoder, nullptr);
        takeFrame();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    return read;
}

TEST_F(TimelapseExportTest, Mp4IsH264WithEveryFrameAtTheFrameRateIndexFirst) {
    // The first picture sets the size; an odd one loses its last column and row.
    Save(0, Picture(kRed, 161, 121));
    // Five blue pictures at minutes 2 to 10 follow the red one, six frames in all. Only the first
    // is red, so the colour check at the end also depends on the order.
    for (int minute = 2; minute < 12; minute += 2)
        Save(minute, Picture(kBlue));

    TTimelapseRequest request = Request(TTimelapseFormat::Mp4, Out("day.mp4"));
    request.Fps = 10;
    request.Caption = false;
    const TTimelapseResult result = RunTimelapseExport(request, {});
    ASSERT_EQ(result.Status, TStatus::Done) << result.Error.toStdString();
    EXPECT_EQ(result.Frames, 6);

    const TVideoRead video = ReadMp4(Out("day.mp4"));
    EXPECT_EQ(video.Codec, "h264");
    EXPECT_EQ(video.Width, 160);
    EXPECT_EQ(video.Height, 120);
    EXPECT_EQ(video.PixelFormat, AV_PIX_FMT_YUV420P);
    // Compared by multiplying, so that 10/1 and an unreduced 20/2 both pass, while the default 0/1
    // fails.
    EXPECT_EQ(video.Rate.num, 10 * video.Rate.den);
    EXPECT_EQ(video.Packets, 6);
    // +faststart: the index before the pictures.
    ASSERT_TRUE(video.TopBoxes.contains(QStringLiteral("moov")));
    // indexOf() gives -1 for a missing box, which would count as coming first; hence the check for
    // moov above. A missing mdat fails here by itself.
    EXPECT_LT(video.TopBoxes.indexOf(QStringLiteral("moov")),
              video.TopBoxes.indexOf(QStringLiteral("mdat")));
    // Red, not blue: the colour channels reach the encoder in their order.
    EXPECT_GT(video.FirstCorner.blue(), 180) << "Cr";
    EXPECT_LT(video.FirstCorner.green(), 128) << "Cb";
    EXPECT_EQ(OutFiles(), QStringList({QStringLiteral("day.mp4")}));
}

TEST_F(TimelapseExportTest, PicturesUnder16PixelsAreSkippedAndTheFirstLargerOneSizesTheVideo) {
    const QString tiny = Save(0, Picture(kRed, 1, 1));
    // One short side is enough to be refused: 15 x 120 has more pixels than 16 x 16 but is still
    // too narrow.
    const QString narrow = Save(2, Picture(kRed, 15, 120));
    for (int minute = 4; minute < 10; minute += 2)
        Save(minute, Picture(kBlue, 16, 16));
    // The large picture comes last and must be fitted to the 16 x 16 that minute 4 has set; with
    // the three small ones it makes the 4 frames.
    Save(10, Picture(kBlue, 160, 120));
    QStringList skipped;
    TTimelapseCallbacks callbacks;
    callbacks.Skipped = [&](const QString& path, const QString& reason) {
        skipped << path;
        EXPECT_TRUE(reason.contains(QStringLiteral("16 x 16"))) << reason.toStdString();
    };
    const TTimelapseResult result =
        RunTimelapseExport(Request(TTimelapseFormat::Mp4, Out("day.mp4")), callbacks);
    ASSERT_EQ(result.Status, TStatus::Done) << result.Error.toStdString();
    EXPECT_EQ(result.Frames, 4);
    EXPECT_EQ(result.Skipped, 2);
    EXPECT_EQ(skipped, QStringList({tiny, narrow}));
    const TVideoRead video = ReadMp4(Out("day.mp4"));
    EXPECT_EQ(video.Width, 16);
    EXPECT_EQ(video.Height, 16);
    EXPECT_EQ(video.Packets, 4);
}

TEST_F(TimelapseExportTest, APictureWhoseNameIsNotUtf8IsAFrameLikeAnyOther) {
    Save(0, Picture(kRed));
    Save(4, Picture(kRed));
    // As another program or another locale may name a file.
    const std::string odd = QFile::encodeName(images()).toStdString() +
                            "/cam/2024/05/01/14/20240501140200_\xff\xfe.jpg";
    {
        // Written with C stdio because the bytes 0xFF and 0xFE never occur in UTF-8 and the name
        // might not survive a QString. fopen() creates no folders, so the Save() calls above must
        // come first.
        std::FILE* file = std::fopen(odd.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const QByteArray bytes = Picture(kBlue);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fclose(file);
    }
    QStringList skipped;
    TTimelapseCallbacks callbacks;
    callbacks.Skipped = [&](const QString& path, const QString&) {
        skipped << path;
    };
    TTimelapseRequest request = Request(TTimelapseFormat::Gif, Out("day.gif"));
    request.Caption = false;
    const TTimelapseResult result = RunTimelapseExport(request, callbacks);
    ASSERT_EQ(result.Status, TStatus::Done) << result.Error.toStdString();
    EXPECT_EQ(result.Frames, 3);
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join(QLatin1Char(' ')).toStdString();
    const TGifRead gif = ReadGif(Out("day.gif"));
    ASSERT_EQ(gif.Frames.size(), 3u);
    // The odd file's time, 14:02, lies between 14:00 and 14:04, so the only blue picture must be
    // the middle frame.
    EXPECT_TRUE(Near(Mean(gif.Frames[1], QRect(0, 0, 40, 40)), kBlue)) << "in its time's place";
}

TEST(TimelapsePartFile, ATargetNameNearTheLongestStillGetsItsPartFile) {
    QTemporaryDir folder;
    // 244 and 253 bytes: the part file's name cannot simply add its 15.
    for (const QString& name : {QString(240, QLatin1Char('a')) + QStringLiteral(".mp4"),
                                QString(82, QChar(0x706B)) + QStringLiteral("山.gif")}) {
        // The limit of 255 for a file name counts bytes, not characters. The second name is 83
        // characters of three bytes each in UTF-8 plus .gif, 253 bytes; 15 more would make 268.
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString target = folder.filePath(name);
        {
            TTimelapsePartFile part(target);
            ASSERT_TRUE(QFileInfo::exists(part.Path()));
            EXPECT_LE(QFile::encodeName(QFileInfo(part.Path()).fileName()).size(), 255);
            EXPECT_TRUE(QFileInfo(part.Path()).fileName().startsWith(QLatin1Char('.')));
            // After Commit() the target stands under its full name, and the destructor at the end
            // of the block must leave it there.
            part.Commit();
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // The next name needs an empty folder again, as the listing is compared with a single
        // name.
        ASSERT_TRUE(QFile::remove(target));
    }
}

struct FormatCase {
    const char* name;
    TTimelapseFormat format;
    const char* file;
    // googletest finds this function through the argument's type and prints the name instead of
    // the object's raw bytes.
    friend void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TimelapseCancelTest : public TimelapseExportTest,
                            public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TimelapseCancelTest, CancelLeavesNoFileAndTheOldOneAsItWas) {
    for (int minute = 0; minute < 12; minute += 2)
        Save(minute, Picture(kRed));
    const QString target = Out(GetParam().file);
    ASSERT_TRUE(WriteWholeFile(target, "the previous export"));
    int frames = 0;
    TTimelapseCallbacks callbacks;
    callbacks.Progress = [&](const TTimelapseProgress& p) {
        frames = p.Done;
    };
    int asked = 0;
    // Cancelled after the counting and three frames.
    callbacks.Cancelled = [&] {
        // The first four questions get false and the fifth true: one goes to the counting, three
        // to the frames written. The expected 3 therefore changes if the export asks more or less
        // often.
        return ++asked > 4;
    };
    const TTimelapseResult result =
        RunTimelapseExport(Request(GetParam().format, target), callbacks);
    EXPECT_EQ(result.Status, TStatus::Cancelled);
    EXPECT_EQ(result.Frames, 3);
    EXPECT_EQ(OutFiles(), QStringList({QFileInfo(target).fileName()}));
    EXPECT_EQ(ReadWholeFile(target), "the previous export");
}

INSTANTIATE_TEST_SUITE_P(Formats, TimelapseCancelTest,
                         ::testing::Values(FormatCase{"Mp4", TTimelapseFormat::Mp4, "a.mp4"},
                                           FormatCase{"Gif", TTimelapseFormat::Gif, "a.gif"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });

// Files grow no larger than limit while the object lives: a disk that fills up. Writes past it
// fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, so no write can meet the limit while SIGXFSZ
    // still ends the process. Both settings hold for the whole process, not just for the export.
    explicit FileSizeLimit(rlim_t limit) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again in the destructor.
        rlimit reduced = FOld;
        reduced.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &reduced);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes up before the signal gets its old handler back.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

struct EndCase {
    const char* name;
    // Prepares the pictures and the output; returns the output path.
    std::function<QString(TimelapseExportTest&)> prepare;
    TTimelapseFormat format;
    TStatus status;
    rlim_t fileSizeLimit; // 0: none
    const char* error;    // a part of the error text
    friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseEndTest : public TimelapseExportTest,
                         public ::testing::WithParamInterface<EndCase> {};

TEST_P(TimelapseEndTest, EndsWithoutAnyFileInTheFolder) {
    const EndCase& c = GetParam();
    // The pictures are saved before the limit below applies, so it can only hit the files of the
    // export.
    QString output = c.prepare(*this);
    TTimelapseFormat format = c.format;
    TTimelapseResult result;
    {
        // The limit ends with this block, before the checks run, and is not set at all for cases
        // with 0.
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit > 0)
            limit.emplace(c.fileSizeLimit);
        result = RunTimelapseExport(Request(format, output), {});
    }
    EXPECT_EQ(result.Status, c.status);
    EXPECT_TRUE(result.Error.contains(QLatin1String(c.error))) << result.Error.toStdString();
    // isFile() and not exists(), because in the case OutputIsAFolder the path does exist, as a
    // folder.
    EXPECT_FALSE(QFileInfo(output).isFile());
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimelapseEndTest,
    ::testing::Values(EndCase{"NoPictureInTheRange",
                              [](TimelapseExportTest& t) { return t.Out("a.mp4"); },
                              TTimelapseFormat::Mp4, TStatus::NoFrames, 0, ""},
                      EndCase{"OnlyDamagedPictures",
                              [](TimelapseExportTest& t) {
                                  t.Save(0, "damaged");
                                  t.Save(2, Picture(kRed).left(200));
                                  return t.Out("a.gif");
                              },
                              TTimelapseFormat::Gif, TStatus::NoFrames, 0, ""},
                      EndCase{"FolderMissing",
                              [](TimelapseExportTest& t) {
                                  // Good pictures are in range, so the failure can only come from
                                  // the output path and not from a lack of frames.
                                  t.SaveSome();
                                  return t.OutFolder() + QStringLiteral("/missing/a.mp4");
                              },
                              TTimelapseFormat::Mp4, TStatus::Failed, 0, "does not exist"},
                      EndCase{"OutputIsAFolder",
                              [](TimelapseExportTest& t) {
                                  t.SaveSome();
                                  return t.OutFolder();
                              },
                              TTimelapseFormat::Mp4, TStatus::Failed, 0, "is a folder"},
                      EndCase{"DiskFullMp4", [](TimelapseExportTest& t) { return t.SaveSome(); },
                              TTimelapseFormat::Mp4, TStatus::Failed, 2000, "File too large"},
                      EndCase{"DiskFullGif",
                              [](TimelapseExportTest& t) {
                                  // Only the pictures matter here; the path that SaveSome()
                                  // returns is for the MP4 case. Ten frames need far more than the
                                  // 2000 bytes allowed, so writing fails with the system's text
                                  // for EFBIG.
                                  t.SaveSome();
                                  return t.Out("a.gif");
                              },
                              TTimelapseFormat::Gif, TStatus::Failed, 2000, "File too large"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
} // namespace
