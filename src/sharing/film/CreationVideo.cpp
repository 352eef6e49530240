#include "sharing/film/CreationVideo.h"

#include "json/FileError.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace kd::sharing {
namespace {

using Case = CreationExportError::Case;

[[noreturn]] void failEncoding() { throw CreationExportError(Case::encode); }

void check(int status) {
  if (status < 0) failEncoding();
}

struct FormatDeleter {
  void operator()(AVFormatContext* format) const {
    if (format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};
struct CodecDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleDeleter {
  void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};

// One film being written: the muxer, the encoder and the frame being converted. The
// muxer owns the open file, which a failed film leaves without its trailer.
class FilmWriter {
 public:
  FilmWriter(const std::string& path, int width, int height, int threads);

  // Draws `picture` over the whole frame, encodes it as frame `index` and muxes what the
  // encoder has ready.
  void append(const QImage& picture, int index);
  // Drains the encoder and writes the trailer: the film is complete.
  void finish();

 private:
  void drain();

  int width_;
  int height_;
  std::unique_ptr<AVFormatContext, FormatDeleter> format_;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
  AVStream* stream_ = nullptr;
  std::unique_ptr<AVFrame, FrameDeleter> frame_{av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketDeleter> packet_{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScaleDeleter> scale_;
  QImage canvas_;
};

FilmWriter::FilmWriter(const std::string& path, int width, int height, int threads) : width_(width), height_(height) {
  // The encoder's statistics are no message for the user.
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  check(avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()));
  format_.reset(format);
  if (const int status = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE); status < 0) {
    throw FileError(path, AVUNERROR(status), true);
  }
  // 4:2:0 halves both sides.
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) failEncoding();
  if (!frame_ || !packet_) failEncoding();

  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (h264 == nullptr) failEncoding();
  codec_.reset(avcodec_alloc_context3(h264));
  if (!codec_) failEncoding();
  codec_->width = width;
  codec_->height = height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->time_base = AVRational{1, creationFramesPerSecond};
  codec_->framerate = AVRational{creationFramesPerSecond, 1};
  codec_->bit_rate = creationBitRate(QSizeF(width, height));
  codec_->thread_count = threads;
  // The one preset that keeps a 1080 × 1920 film faster than real time on one core; the
  // bit rate is generous enough that the simpler coding shows little.
  av_opt_set(codec_->priv_data, "preset", "ultrafast", 0);
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(codec_.get(), h264, nullptr));

  stream_ = avformat_new_stream(format_.get(), nullptr);
  if (stream_ == nullptr) failEncoding();
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;
  check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()));
  check(avformat_write_header(format_.get(), nullptr));

  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = width;
  frame_->height = height;
  check(av_frame_get_buffer(frame_.get(), 0));
  // QImage's premultiplied ARGB32 lies in memory as B, G, R, A on every platform we build.
  scale_.reset(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                              nullptr, nullptr));
  if (!scale_) failEncoding();
}

void FilmWriter::append(const QImage& picture, int index) {
  if (canvas_.isNull()) canvas_ = QImage(width_, height_, QImage::Format_ARGB32_Premultiplied);
  if (canvas_.isNull() || picture.isNull()) throw CreationExportError(Case::render);
  canvas_.fill(Qt::black);
  {
    QPainter painter(&canvas_);
    if (!painter.isActive()) throw CreationExportError(Case::render);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width_, height_), picture);
  }
  check(av_frame_make_writable(frame_.get()));
  const uint8_t* source[] = {canvas_.constBits()};
  const int sourceStride[] = {static_cast<int>(canvas_.bytesPerLine())};
  sws_scale(scale_.get(), source, sourceStride, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = index;
  check(avcodec_send_frame(codec_.get(), frame_.get()));
  drain();
}

void FilmWriter::finish() {
  check(avcodec_send_frame(codec_.get(), nullptr));
  drain();
  check(av_write_trailer(format_.get()));
  check(avio_closep(&format_->pb));
}

void FilmWriter::drain() {
  for (;;) {
    const int status = avcodec_receive_packet(codec_.get(), packet_.get());
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
    check(status);
    // Every frame lasts one tick, the last one included, so the film is exactly 3 s.
    packet_->duration = 1;
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    check(av_interleaved_write_frame(format_.get(), packet_.get()));
  }
}

// The writing of one film across turns of the event loop.
struct FilmJob {
  std::string path;
  int width = 0;
  int height = 0;
  int threads = 0;
  CreationFrame frame;
  CreationProgress progress;
  CreationCancellation cancel;
  CreationFinished finished;
  std::unique_ptr<FilmWriter> writer;
  int next = 0;
};

void step(const std::shared_ptr<FilmJob>& job) {
  try {
    if (!job->writer) job->writer = std::make_unique<FilmWriter>(job->path, job->width, job->height, job->threads);
    if (job->next < creationFrameCount) {
      if (job->cancel.cancelled()) throw CreationCancelled();
      const int index = job->next;
      job->writer->append(job->frame(static_cast<double>(index) / creationFramesPerSecond), index);
      job->next = index + 1;
      job->progress(static_cast<double>(job->next) / creationFrameCount);
      QTimer::singleShot(0, [job] { step(job); });
      return;
    }
    job->writer->finish();
    job->writer.reset();
    job->finished(nullptr);
  } catch (...) {
    // Closing the file without its trailer leaves no playable film behind.
    job->writer.reset();
    job->finished(std::current_exception());
  }
}

}  // namespace

long long creationBitRate(QSizeF size) {
  return static_cast<long long>(std::trunc(size.width())) * static_cast<long long>(std::trunc(size.height())) * 8;
}

void writeCreationVideo(const std::string& path, QSizeF size, CreationFrame frame, CreationProgress progress,
                        CreationCancellation cancel, CreationFinished finished, int encoderThreads) {
  auto job = std::make_shared<FilmJob>();
  job->path = path;
  job->width = static_cast<int>(size.width());
  job->height = static_cast<int>(size.height());
  job->threads = encoderThreads;
  job->frame = std::move(frame);
  job->progress = std::move(progress);
  job->cancel = std::move(cancel);
  job->finished = std::move(finished);
  QTimer::singleShot(0, [job] { step(job); });
}

}  // namespace kd::sharing
