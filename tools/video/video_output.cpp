// SPDX-License-Identifier: MIT
#include "tools/video/video_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

extern "C" {
#include <libavutil/opt.h>
}

#include "tools/video/colour.h"

namespace orvanta::cli::video {
namespace {

// Encodes pictures, or takes packets already encoded, and muxes them with optional sound into a
// temporary file that is committed at the very end. Opening goes from the container to the
// stream's description to the header, each step needing the one before. Each picture or packet
// written then pulls the sound up to the moment it ends, so that the two streams advance together.
// Finishing drains the encoders before the trailer, and closes the file before the commit. The
// muxer reaches the file through callbacks over copies of one descriptor.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string ending(suffix);
  // Strictly longer, so a name that is nothing but ".mp4" does not count. Case matters: "clip.MP4"
  // does not match either.
  return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The pixel format decides more than the pixels: YUV420P also marks the encoders here that are
// given a crf, need even sides and are tagged with a video matrix.
struct CodecChoice {
  const char* encoder;
  AVPixelFormat pixel_format;
  double default_crf;  // the encoder's own default level
};

CodecChoice ChooseCodec(const VideoSettings& settings) {
  if (WritesVp9(settings.out)) return {"libvpx-vp9", AV_PIX_FMT_YUV420P, 31};
  // Lossless needs both the .mkv name and a crf of exactly 0. "a.mkv" at 0 gives ffv1 in RGB,
  // which keeps each pixel's full colour; "a.mkv" without a crf, or "a.mp4" at 0, goes to libx264
  // in 4:2:0.
  if (EndsWith(settings.out, ".mkv") && settings.crf && *settings.crf == 0) return {"ffv1", AV_PIX_FMT_BGR0, 0};
  return {"libx264", AV_PIX_FMT_YUV420P, 23};
}

// libvpx's speed settings for each of x264's presets, fastest first. The
// real-time deadline is far faster and makes larger files; within the good
// deadline each cpu-used step trades size for speed. The slowest settings
// are the encoder's own defaults and below (bench/vp9-presets measures
// them beside ffmpeg's).
struct Vp9Speed {
  const char* preset;
  const char* deadline;
  const char* cpu_used;
};
constexpr Vp9Speed kVp9Speeds[] = {
    {"ultrafast", "realtime", "8"}, {"superfast", "realtime", "7"}, {"veryfast", "realtime", "6"},
    {"faster", "good", "5"},        {"fast", "good", "4"},          {"medium", "good", "3"},
    {"slow", "good", "2"},          {"slower", "good", "1"},        {"veryslow", "good", "0"},
    {"placebo", "best", "0"},
};

// A preset that is not in the table, the empty one included, sets no speed and leaves the
// encoder's defaults. The first entry set creates the dictionary, which the caller has to free.
void SetVp9Speed(const std::string& preset, AVDictionary*& options) {
  for (const Vp9Speed& speed : kVp9Speeds) {
    if (preset != speed.preset) continue;
    av_dict_set(&options, "deadline", speed.deadline, 0);
    av_dict_set(&options, "cpu-used", speed.cpu_used, 0);
  }
  // Rows of tiles are encoded in parallel, on the threads of every core.
  av_dict_set(&options, "row-mt", "1", 0);
}

struct DictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// The muxer writes the temporary file through its descriptor, never by
// name: whoever can write the output folder may put anything at that name.
// Each context holds its own copy of the descriptor and its own position,
// so that the muxer can read the file back while it writes it (to move the
// index to the front).
struct DescriptorFile {
  int descriptor;
  int64_t position = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  DescriptorFile& file = *static_cast<DescriptorFile*>(opaque);
  ssize_t got = 0;
  do {
    // Duplicates of a descriptor share one file offset. pread and pwrite take the position given
    // and leave that offset alone, so a context reading the file does not move the one writing it.
    got = pread(file.descriptor, buffer, static_cast<std::size_t>(size), file.position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return AVERROR(errno);
  // libavformat expects its own end-of-file code here, not a count of 0.
  if (got == 0) return AVERROR_EOF;
  file.position += got;
  return static_cast<int>(got);
}

int WritePacket(void* opaque, uint8_t* buffer, int size) {
  DescriptorFile& file = *static_cast<DescriptorFile*>(opaque);
  // pwrite may take less than it is given. If 40000 of 65536 bytes go in, the next round writes
  // the other 25536 from where the first stopped. Success therefore always means the whole buffer.
  for (int done = 0; done < size;) {
    const ssize_t put = pwrite(file.descriptor, buffer + done, static_cast<std::size_t>(size - done), file.position);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return AVERROR(errno);
    done += static_cast<int>(put);
    file.position += put;
  }
  return size;
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  DescriptorFile& file = *static_cast<DescriptorFile*>(opaque);
  // The force flag may be combined with any of the modes, so it is removed before they are
  // compared.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE || whence == SEEK_END) {
    struct stat info {};
    if (fstat(file.descriptor, &info) != 0) return AVERROR(errno);
    // A question about the size, not a move: the position must stay as it is.
    if (whence == AVSEEK_SIZE) return info.st_size;
    offset += info.st_size;
  } else if (whence == SEEK_CUR) {
    offset += file.position;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  file.position = offset;
  return offset;
}

constexpr int kIoBufferSize = 64 * 1024;

// A context over a copy of `descriptor`, positioned at the file's start.
int OpenDescriptorContext(int descriptor, bool write, AVIOContext** out) {
  // The context gets a descriptor of its own, so closing it leaves the temporary file's open.
  // Close-on-exec keeps the copy out of programs this process starts.
  const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return AVERROR(errno);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  auto* file = new (std::nothrow) DescriptorFile{copy};
  AVIOContext* context = buffer != nullptr && file != nullptr
                             ? avio_alloc_context(buffer, kIoBufferSize, write ? 1 : 0, file, ReadPacket,
                                                  write ? WritePacket : nullptr, SeekPacket)
                             : nullptr;
  // Whichever allocation failed, everything is given back here; av_free and delete both accept
  // null.
  if (context == nullptr) {
    av_free(buffer);
    delete file;
    close(copy);
    return AVERROR(ENOMEM);
  }
  *out = context;
  return 0;
}

// Flushes and frees a context from OpenDescriptorContext; the first error
// met on it, if any.
int CloseDescriptorContext(AVIOContext* context) {
  if (context == nullptr) return 0;
  // Up to a buffer's worth of bytes may still wait in memory. They have to go out before the error
  // is read and the descriptor closed, or a failed last write would go unnoticed.
  if (context->write_flag != 0) avio_flush(context);
  int code = context->error;
  auto* file = static_cast<DescriptorFile*>(context->opaque);
  // Closing can report a write that failed late, so its result counts, but not over an earlier
  // error.
  if (close(file->descriptor) != 0 && code >= 0) code = AVERROR(errno);
  delete file;
  // Freed through the context, as libavformat may have replaced the buffer it was given.
  // avio_context_free does not free it.
  av_freep(&context->buffer);
  avio_context_free(&context);
  return code;
}

// The muxer reopens its own file by name (to move the index to the front):
// that name gets the same file again, through its descriptor; any other
// name is refused, so that nothing is ever opened by name.
int ReopenOwnFile(AVFormatContext* format, AVIOContext** out, const char* url, int flags, AVDictionary** /*options*/) {
  const TemporaryOutput& own = *static_cast<const TemporaryOutput*>(format->opaque);
  if (url == nullptr || own.Path() != url) return AVERROR(EPERM);
  // Moving the index reads the file while `pb` is still open on it, so this has to be a second
  // context with its own position.
  return OpenDescriptorContext(fileno(own.File()), (flags & AVIO_FLAG_WRITE) != 0, out);
}

int CloseReopenedFile(AVFormatContext* /*format*/, AVIOContext* context) { return CloseDescriptorContext(context); }

}  // namespace

bool IsVideoName(const std::string& name) {
  return EndsWith(name, ".mp4") || EndsWith(name, ".mkv") || EndsWith(name, ".webm") || EndsWith(name, ".mov");
}

bool WritesVp9(const std::string& name) { return EndsWith(name, ".webm"); }

// Call this before Open, which takes the sides as they are. Odd sides are rounded down, but never
// below 2: 641x359 becomes 640x358, and 1x5 becomes 2x4, where clearing the low bit alone would
// give a width of 0.
void MakeSidesFit(VideoSettings& settings, const char* command) {
  if (ChooseCodec(settings).pixel_format != AV_PIX_FMT_YUV420P) return;
  if (settings.width % 2 == 0 && settings.height % 2 == 0) return;
  const int32_t width = std::max(2, settings.width & ~1), height = std::max(2, settings.height & ~1);
  std::fprintf(stderr, "orvanta-cli %s: note: %dx%d becomes %dx%d, as 4:2:0 video needs even sides\n", command,
               settings.width, settings.height, width, height);
  settings.width = width;
  settings.height = height;
}

std::optional<Failure> VideoOutput::CreateContainer(const VideoSettings& settings) {
  if (auto error = TemporaryOutput::Create(settings.out, TemporaryOutput::Kind::File, file_)) {
    return Failure{kExitOutput, *error};
  }
  // The container is chosen by the final name; the bytes go to the
  // temporary one.
  AVFormatContext* made = nullptr;
  const int code = avformat_alloc_output_context2(&made, nullptr, nullptr, settings.out.c_str());
  if (code < 0) return WriteFailure("cannot make the container", code);
  format_.reset(made);
  stream_ = avformat_new_stream(made, nullptr);
  packet_.reset(av_packet_alloc());
  if (stream_ == nullptr || !packet_) return WriteFailure("out of memory", AVERROR(ENOMEM));
  rate_ = settings.rate;
  return std::nullopt;
}

std::optional<Failure> VideoOutput::StartWriting(const VideoSettings& settings) {
  stream_->avg_frame_rate = settings.rate;
  stream_->r_frame_rate = settings.rate;
  if (settings.sound != nullptr) {
    // The header describes every stream, so the sound's must be there before it is written.
    if (auto failure = OpenSound(settings)) return failure;
  }
  // The muxer reopens its file by this name to move the index to the front;
  // ReopenOwnFile answers it with the file already open.
  AVFormatContext* made = format_.get();
  av_freep(&made->url);
  // The format context frees its url itself, so it must be a copy from libav's allocator.
  made->url = av_strdup(file_->Path().c_str());
  if (made->url == nullptr) return WriteFailure("out of memory", AVERROR(ENOMEM));
  // ReopenOwnFile finds the temporary file through this pointer, so `file_` must stay where it is
  // for as long as the muxer may call back.
  made->opaque = &*file_;
  made->io_open = ReopenOwnFile;
  made->io_close2 = CloseReopenedFile;
  // Tells libavformat that `pb` belongs to the caller, which then has to close it.
  made->flags |= AVFMT_FLAG_CUSTOM_IO;
  int code = OpenDescriptorContext(fileno(file_->File()), true, &made->pb);
  if (code < 0) return WriteFailure("cannot create the output file", code);
  AVDictionary* muxer_options = nullptr;
  // The index at the front lets a browser play the file while it loads.
  av_dict_set(&muxer_options, "movflags", "+faststart", 0);
  code = avformat_write_header(made, &muxer_options);
  // The call leaves the options it did not use in the dictionary, such as movflags for a Matroska
  // file, and they are freed here whether it worked or not.
  std::unique_ptr<AVDictionary, DictionaryFree> unused_muxer_options(muxer_options);
  if (code < 0) return WriteFailure("cannot write the container's header", code);
  return std::nullopt;
}

std::optional<Failure> VideoOutput::Open(const VideoSettings& settings, std::unique_ptr<VideoOutput>& out) {
  std::unique_ptr<VideoOutput> video(new VideoOutput());
  if (auto failure = video->CreateContainer(settings)) return failure;
  const CodecChoice choice = ChooseCodec(settings);
  const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
  if (codec == nullptr)
    return Failure{kExitOutput, settings.out + ": this FFmpeg has no " + choice.encoder + " encoder"};
  video->encoder_.reset(avcodec_alloc_context3(codec));
  if (!video->encoder_) return video->WriteFailure("out of memory", AVERROR(ENOMEM));

  AVCodecContext& encoder = *video->encoder_;
  encoder.width = settings.width;
  encoder.height = settings.height;
  encoder.pix_fmt = choice.pixel_format;
  encoder.framerate = settings.rate;
  // One tick is one picture, so a plain count of pictures serves as their timestamps.
  encoder.time_base = av_inv_q(settings.rate);
  encoder.thread_count = 0;
  if (choice.pixel_format == AV_PIX_FMT_YUV420P) {
    // These tags tell a player how to turn the pixels back into RGB. The scaler below takes its
    // matrix from the same colorspace field; were the two to differ, the colours would shift.
    const bool hd = IsHd(settings.height);
    encoder.color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    encoder.color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    encoder.colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    encoder.color_range = AVCOL_RANGE_MPEG;
  } else {
    encoder.colorspace = AVCOL_SPC_RGB;
    encoder.color_range = AVCOL_RANGE_JPEG;
  }
  // Some containers, MP4 among them, keep the codec's setup once in their header. The flag must be
  // set before the encoder opens, as that is when the setup is made.
  if (video->format_->oformat->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* codec_options = nullptr;
  if (choice.pixel_format == AV_PIX_FMT_YUV420P) {
    av_dict_set(&codec_options, "crf", std::to_string(settings.crf.value_or(choice.default_crf)).c_str(), 0);
    // VP9 is in constant quality only without a target bit rate.
    encoder.bit_rate = 0;
  }
  if (!settings.preset.empty() && std::string(choice.encoder) == "libx264") {
    av_dict_set(&codec_options, "preset", settings.preset.c_str(), 0);
  }
  if (std::string(choice.encoder) == "libvpx-vp9") SetVp9Speed(settings.preset, codec_options);
  int code = avcodec_open2(&encoder, codec, &codec_options);
  std::unique_ptr<AVDictionary, DictionaryFree> unused_codec_options(codec_options);
  if (code < 0) return video->WriteFailure(std::string("cannot open the ") + choice.encoder + " encoder", code);
  // Only the opened encoder has its setup data, so the stream is described after avcodec_open2 and
  // before the header.
  code = avcodec_parameters_from_context(video->stream_->codecpar, &encoder);
  if (code < 0) return video->WriteFailure("cannot describe the video stream", code);
  video->stream_->time_base = encoder.time_base;
  if (auto failure = video->StartWriting(settings)) return failure;

  video->scaler_.reset(sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR24, settings.width,
                                      settings.height, encoder.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!video->scaler_) return video->WriteFailure("cannot convert to the encoder's pixels", AVERROR(EINVAL));
  if (choice.pixel_format == AV_PIX_FMT_YUV420P) {
    // From full-range RGB to limited-range YUV, with brightness, contrast and saturation left
    // neutral (1 << 16 is 1.0 in fixed point). Without this swscale would use its default BT.601
    // matrix for HD pictures tagged BT.709 as well.
    sws_setColorspaceDetails(video->scaler_.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(encoder.colorspace), 0, 0, 1 << 16, 1 << 16);
  }
  out = std::move(video);
  return std::nullopt;
}

// This makes neither an encoder nor a scaler, so only WriteCopied and Finish may follow: Write,
// Converted and TakesAsIs all use `encoder_`.
std::optional<Failure> VideoOutput::OpenCopy(const VideoSettings& settings, const AVCodecParameters& parameters,
                                             std::unique_ptr<VideoOutput>& out) {
  std::unique_ptr<VideoOutput> video(new VideoOutput());
  if (auto failure = video->CreateContainer(settings)) return failure;
  const int code = avcodec_parameters_copy(video->stream_->codecpar, &parameters);
  if (code < 0) return video->WriteFailure("cannot describe the video stream", code);
  // The tag is the container's own: the source's may mean nothing in it.
  video->stream_->codecpar->codec_tag = 0;
  video->stream_->time_base = av_inv_q(settings.rate);
  if (auto failure = video->StartWriting(settings)) return failure;
  out = std::move(video);
  return std::nullopt;
}

VideoOutput::~VideoOutput() {
  // The muxer's own cleanup would close the file as if it had opened it.
  if (format_) {
    // After a completed Finish `pb` is null and this does nothing. Otherwise it closes what an
    // early end left open.
    CloseDescriptorContext(format_->pb);
    format_->pb = nullptr;
  }
}

std::optional<Failure> VideoOutput::OpenSound(const VideoSettings& settings) {
  const bool webm = EndsWith(settings.out, ".webm");
  const char* name = webm ? "libopus" : "aac";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr) return Failure{kExitOutput, settings.out + ": this FFmpeg has no " + name + " encoder"};
  sound_stream_ = avformat_new_stream(format_.get(), nullptr);
  sound_encoder_.reset(avcodec_alloc_context3(codec));
  sound_frame_.reset(av_frame_alloc());
  if (sound_stream_ == nullptr || !sound_encoder_ || !sound_frame_)
    return WriteFailure("out of memory", AVERROR(ENOMEM));
  AVCodecContext& encoder = *sound_encoder_;
  // The mixing format's samples go in as they are where the encoder takes
  // them, planar where it wants planes.
  encoder.sample_fmt = codec->sample_fmts[0];
  for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
    if (*format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_FLTP) encoder.sample_fmt = *format;
  }
  if (encoder.sample_fmt != AV_SAMPLE_FMT_FLT && encoder.sample_fmt != AV_SAMPLE_FMT_FLTP) {
    return Failure{kExitOutput, settings.out + ": the " + name + " encoder takes no float samples"};
  }
  encoder.sample_rate = kSoundRate;
  encoder.ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  encoder.bit_rate = webm ? 128000 : 192000;
  encoder.time_base = AVRational{1, kSoundRate};
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int code = avcodec_open2(&encoder, codec, nullptr);
  if (code < 0) return WriteFailure(std::string("cannot open the ") + name + " encoder", code);
  code = avcodec_parameters_from_context(sound_stream_->codecpar, &encoder);
  if (code < 0) return WriteFailure("cannot describe the sound stream", code);
  sound_stream_->time_base = encoder.time_base;

  AVFrame& frame = *sound_frame_;
  frame.format = encoder.sample_fmt;
  frame.sample_rate = kSoundRate;
  // A frame size of 0 means that the encoder takes any length. EncodeSoundUntil falls back to the
  // same 1024, which must agree, as it fills the buffer allocated from this count.
  frame.nb_samples = encoder.frame_size > 0 ? encoder.frame_size : 1024;
  code = av_channel_layout_copy(&frame.ch_layout, &encoder.ch_layout);
  if (code >= 0) code = av_frame_get_buffer(&frame, 0);
  if (code < 0) return WriteFailure("out of memory", code);
  // Set last: while `sound_` is null, EncodeSoundUntil does nothing and Finish passes the sound
  // over.
  sound_ = settings.sound;
  sound_frames_ = settings.sound_frames;
  return std::nullopt;
}

std::optional<Failure> VideoOutput::EncodeSoundUntil(int64_t end) {
  if (sound_ == nullptr) return std::nullopt;
  end = std::min(end, sound_frames_);
  const int frame_size = sound_encoder_->frame_size > 0 ? sound_encoder_->frame_size : 1024;
  const bool planar = sound_encoder_->sample_fmt == AV_SAMPLE_FMT_FLTP;
  while (sound_written_ < end) {
    // Only the last frame may be short.
    const int64_t left = sound_frames_ - sound_written_;
    // An incomplete frame waits for a later call. At 25 fps with frames of 1024, the first picture
    // ends at 1920: one frame goes out and 896 samples wait. The second ends at 3840, and two more
    // bring the count to 3072.
    if (left > frame_size && end - sound_written_ < frame_size) return std::nullopt;
    const int count = static_cast<int>(std::min<int64_t>(frame_size, left));
    sound_buffer_.resize(static_cast<std::size_t>(count) * kSoundChannels);
    if (auto failure = sound_->Read(count, sound_buffer_.data())) return failure;
    // The encoder may still hold the samples of the last frame sent; this gives the frame a buffer
    // of its own before they are overwritten.
    int code = av_frame_make_writable(sound_frame_.get());
    if (code < 0) return WriteFailure("out of memory", code);
    for (int i = 0; i < count; ++i) {
      for (int channel = 0; channel < kSoundChannels; ++channel) {
        const float sample = sound_buffer_[static_cast<std::size_t>(i) * kSoundChannels + channel];
        if (planar)
          reinterpret_cast<float*>(sound_frame_->data[channel])[i] = sample;
        else
          reinterpret_cast<float*>(sound_frame_->data[0])[i * kSoundChannels + channel] = sample;
      }
    }
    sound_frame_->nb_samples = count;
    sound_frame_->pts = sound_written_;
    sound_written_ += count;
    if (auto failure = Encode(*sound_encoder_, *sound_stream_, sound_frame_.get())) return failure;
  }
  return std::nullopt;
}

Failure VideoOutput::WriteFailure(const std::string& what, int code) const {
  const std::string name = file_ ? file_->FinalPath() : std::string("output");
  return Failure{kExitOutput, name + ": " + what + " (" + ErrorText(code) + ")"};
}

// A new frame for each picture, since the encoder may keep a reference to earlier ones.
std::optional<Failure> VideoOutput::Converted(const Bitmap& picture, Frame& out) {
  out.reset(av_frame_alloc());
  if (!out) return WriteFailure("out of memory", AVERROR(ENOMEM));
  out->format = encoder_->pix_fmt;
  out->width = encoder_->width;
  out->height = encoder_->height;
  const int code = av_frame_get_buffer(out.get(), 0);
  if (code < 0) return WriteFailure("out of memory", code);
  // The bitmap's rows are bottom-up: start at the top row, step backwards.
  const uint8_t* rows[4] = {picture.Row(0)};
  const int strides[4] = {-static_cast<int>(picture.Stride())};
  sws_scale(scaler_.get(), rows, strides, 0, picture.Height(), out->data, out->linesize);
  out->colorspace = encoder_->colorspace;
  out->color_range = encoder_->color_range;
  return std::nullopt;
}

// Whether a decoded frame can go to the encoder without conversion. Size and format are not
// enough: pixels of another matrix or of full range would be shown in wrong colours under the
// output's tags.
bool VideoOutput::TakesAsIs(const AVFrame& frame) const {
  return frame.format == encoder_->pix_fmt && frame.width == encoder_->width && frame.height == encoder_->height &&
         MatrixOf(frame) == encoder_->colorspace && !IsFullRange(frame);
}

std::optional<Failure> VideoOutput::Write(const Bitmap& picture) {
  Frame converted;
  if (auto failure = Converted(picture, converted)) return failure;
  return Write(*converted);
}

std::optional<Failure> VideoOutput::Write(const AVFrame& picture) {
  // A new reference to the same pixels: the encoder may hold on to it, and
  // the caller may write the same picture again.
  Frame frame(av_frame_clone(&picture));
  if (!frame) return WriteFailure("out of memory", AVERROR(ENOMEM));
  // The picture's place in the output replaces whatever timestamp it came with.
  frame->pts = next_pts_++;
  // A decoded frame carries the type it had in its source, and an encoder such as x264 would take
  // that as an order to repeat it.
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  if (auto failure = Encode(*encoder_, *stream_, frame.get())) return failure;
  return EncodeSoundUntil(av_rescale_q(next_pts_, av_inv_q(rate_), AVRational{1, kSoundRate}));
}

std::optional<Failure> VideoOutput::WriteCopied(AVPacket& packet) {
  const AVRational frames = av_inv_q(rate_);
  // The packet comes with its times counted in frames. Its end is worked out first, as the next
  // call changes the unit and the muxer then takes the packet's contents, leaving it blank.
  const int64_t shown_until = packet.pts + packet.duration;
  av_packet_rescale_ts(&packet, frames, stream_->time_base);
  packet.stream_index = stream_->index;
  const int code = av_interleaved_write_frame(format_.get(), &packet);
  if (code < 0) return WriteFailure("cannot write", code);
  return EncodeSoundUntil(av_rescale_q(shown_until, frames, AVRational{1, kSoundRate}));
}

// A null frame drains the encoder, which takes no more after it. Pictures and sound share
// `packet_`, which the muxer leaves empty after each write.
std::optional<Failure> VideoOutput::Encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame) {
  int code = avcodec_send_frame(&encoder, frame);
  if (code < 0) return WriteFailure("cannot encode", code);
  while (true) {
    code = avcodec_receive_packet(&encoder, packet_.get());
    // One frame may give no packet or several. EAGAIN says that the encoder wants more input, EOF
    // that it is drained; both end the call well.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return std::nullopt;
    if (code < 0) return WriteFailure("cannot encode", code);
    // Writing the header may have changed the stream's time base. Matroska counts in milliseconds,
    // so picture 1 at 25 fps goes from 1 to 40.
    av_packet_rescale_ts(packet_.get(), encoder.time_base, stream.time_base);
    packet_->stream_index = stream.index;
    code = av_interleaved_write_frame(format_.get(), packet_.get());
    if (code < 0) return WriteFailure("cannot write", code);
  }
}

std::optional<Failure> VideoOutput::Finish() {
  // An output of copied packets has no encoder to drain.
  if (encoder_) {
    if (auto failure = Encode(*encoder_, *stream_, nullptr)) return failure;
  }
  if (sound_ != nullptr) {
    // The largest end is cut to the sound's own length, which lets the short last frame out.
    if (auto failure = EncodeSoundUntil(INT64_MAX)) return failure;
    if (auto failure = Encode(*sound_encoder_, *sound_stream_, nullptr)) return failure;
  }
  int code = av_write_trailer(format_.get());
  if (code < 0) return WriteFailure("cannot write the container's index", code);
  // Buffered bytes reach the file only now, so this must succeed before the commit. `pb` is then
  // cleared, or the destructor would free it again.
  code = CloseDescriptorContext(format_->pb);
  format_->pb = nullptr;
  if (code < 0) return WriteFailure("cannot write", code);
  if (auto error = file_->Commit()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

}  // namespace orvanta::cli::video
