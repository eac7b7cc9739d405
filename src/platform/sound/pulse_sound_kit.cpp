/*
 * Plays a song by having one audio thread render it in chunks and write them to the sound server.
 * KitLoadDriver reads the card's format from a file, starts the thread and waits for its
 * connection; KitLoadSong then hands over a decoded module, KitStartMixing sets the chunks flowing
 * and KitStartSong makes them carry music instead of silence. Both sides share one Output, whose
 * flags and module are guarded by its mutex. Both libraries are loaded on first use, so their
 * functions may be called only after the matching load has succeeded.
 */
#include "platform/sound/pulse_sound_kit.h"

#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <pulse/simple.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/optional_library.h"
#include "platform/sound_driver.h"

namespace quill::platform {

namespace {

using std::chrono::milliseconds;

// How long the program waits for the sound server: to accept the music's stream at start-up,
// and for the audio thread to stop at the end. A server that is slower than this has stalled.
constexpr milliseconds kConnectWait{3000};
constexpr milliseconds kStopWait{1000};

// A driver descriptor is a few lines at the start of its slot.
constexpr std::size_t kDescriptorReadSize = 1024;
// A song larger than this is refused as not fitting into memory.
constexpr uint64_t kLargestSong = 64u << 20;

constexpr std::string_view kGdmSignature = "GDM\xFE";

// libopenmpt's errors are kept for the codes, never logged: nothing of it may reach the terminal.
int KeepOpenMptError(int /*error*/, void* /*user*/) { return OPENMPT_ERROR_FUNC_RESULT_STORE; }

// The song decoder and the sound server's client library, opened when the music first
// starts: a start without music loads neither (nor what they bring along).
struct OpenMptFunctions {
  decltype(&::openmpt_module_destroy) openmpt_module_destroy = nullptr;
  decltype(&::openmpt_module_read_interleaved_stereo) openmpt_module_read_interleaved_stereo =
      nullptr;
  decltype(&::openmpt_module_read_mono) openmpt_module_read_mono = nullptr;
  decltype(&::openmpt_probe_file_header) openmpt_probe_file_header = nullptr;
  decltype(&::openmpt_log_func_silent) openmpt_log_func_silent = nullptr;
  decltype(&::openmpt_module_create_from_memory2) openmpt_module_create_from_memory2 = nullptr;
  decltype(&::openmpt_module_set_repeat_count) openmpt_module_set_repeat_count = nullptr;
  decltype(&::openmpt_module_get_num_channels) openmpt_module_get_num_channels = nullptr;
};

OptionalLibrary openMptLibrary("libopenmpt.so.0", "libopenmpt0", "the music");

// The functions, looked up once; nullptr when the library is missing.
const OpenMptFunctions* LoadOpenMpt() {
  return LoadedFunctions<OpenMptFunctions>(
      openMptLibrary, [](const OptionalLibrary& library, OpenMptFunctions& functions) {
        // The chain stops at the first name not found; LoadedFunctions then reports the library as
        // too old and gives nullptr from then on.
        return library.Bind("openmpt_module_destroy", functions.openmpt_module_destroy) &&
               library.Bind("openmpt_module_read_interleaved_stereo",
                            functions.openmpt_module_read_interleaved_stereo) &&
               library.Bind("openmpt_module_read_mono", functions.openmpt_module_read_mono) &&
               library.Bind("openmpt_probe_file_header", functions.openmpt_probe_file_header) &&
               library.Bind("openmpt_log_func_silent", functions.openmpt_log_func_silent) &&
               library.Bind("openmpt_module_create_from_memory2",
                            functions.openmpt_module_create_from_memory2) &&
               library.Bind("openmpt_module_set_repeat_count",
                            functions.openmpt_module_set_repeat_count) &&
               library.Bind("openmpt_module_get_num_channels",
                            functions.openmpt_module_get_num_channels);
      });
}

// Only called once LoadOpenMpt has succeeded.
const OpenMptFunctions& OpenMpt() { return *LoadOpenMpt(); }

struct PulseFunctions {
  decltype(&::pa_simple_new) pa_simple_new = nullptr;
  decltype(&::pa_simple_write) pa_simple_write = nullptr;
  decltype(&::pa_simple_free) pa_simple_free = nullptr;
};

OptionalLibrary pulseLibrary("libpulse-simple.so.0", "libpulse0", "the music");

// The functions, looked up once; nullptr when the library is missing.
const PulseFunctions* LoadPulse() {
  return LoadedFunctions<PulseFunctions>(
      pulseLibrary, [](const OptionalLibrary& library, PulseFunctions& functions) {
        return library.Bind("pa_simple_new", functions.pa_simple_new) &&
               library.Bind("pa_simple_write", functions.pa_simple_write) &&
               library.Bind("pa_simple_free", functions.pa_simple_free);
      });
}

// Only called once LoadPulse has succeeded.
const PulseFunctions& Pulse() { return *LoadPulse(); }

// Starts as Connecting and becomes Ready or Failed once the connection attempt returns; a failed
// write later turns Ready into Failed.
enum class Link { Connecting, Ready, Failed };

}  // namespace

// Owned jointly by the kit and the audio thread, so a thread that was let go can still use it
// after the kit is gone. Whichever lets go last destroys the module.
struct PulseSoundKit::Output {
  ~Output() {
    if (module != nullptr) OpenMpt().openmpt_module_destroy(module);
  }

  std::mutex mutex;
  std::condition_variable changed;
  Link link = Link::Connecting;
  // While false the audio thread sleeps; once true it writes chunk after chunk, with or without a
  // song.
  bool mixing = false;
  // Chooses between music and silence in the chunks; it does not stop the stream.
  bool playing = false;
  bool quit = false;
  // Set as the thread's last act. A std::thread cannot be joined with a time limit, so
  // EndAudioThread waits for this flag instead.
  bool ended = false;
  // Used by the audio thread only while it holds the mutex.
  openmpt_module* module = nullptr;

  // Fixed before the thread starts.
  int rate = 0;
  int bits = 0;
  int channels = 0;
  std::size_t chunkFrames = 0;
};

namespace {

using Output = PulseSoundKit::Output;

// The caller holds the output's mutex, so the module cannot be replaced or freed during the read.
// `samples` must hold chunkFrames times channels values.
void RenderChunk(Output& output, std::vector<int16_t>& samples) {
  std::size_t frames = 0;
  if (output.playing && output.module != nullptr) {
    frames = output.channels == 2
                 ? OpenMpt().openmpt_module_read_interleaved_stereo(
                       output.module, output.rate, output.chunkFrames, samples.data())
                 : OpenMpt().openmpt_module_read_mono(output.module, output.rate,
                                                      output.chunkFrames, samples.data());
  }
  // Whatever the decoder did not fill becomes silence. If it gives 200 frames of a 256-frame
  // stereo chunk, samples 400 to 511 are cleared; with no song playing, the whole chunk is.
  std::fill(samples.begin() + static_cast<std::ptrdiff_t>(frames * output.channels), samples.end(),
            int16_t{0});
}

// The card's sample format: 16-bit signed as rendered, or 8-bit unsigned.
const void* InCardFormat(const Output& output, const std::vector<int16_t>& samples,
                         std::vector<uint8_t>& eightBit) {
  if (output.bits == 16) return samples.data();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Keeps the high byte and moves the zero line to 128: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    eightBit[i] = static_cast<uint8_t>((samples[i] >> 8) + 128);
  }
  return eightBit.data();
}

// Takes the shared pointer by value, so the output lives as long as this thread does, even when
// detached.
void AudioThread(std::shared_ptr<Output> output) {
  pa_sample_spec spec{};
  spec.format = output->bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE;
  spec.rate = static_cast<uint32_t>(output->rate);
  spec.channels = static_cast<uint8_t>(output->channels);
  const std::size_t samplesPerChunk =
      output->chunkFrames * static_cast<std::size_t>(output->channels);
  const std::size_t chunkBytes = samplesPerChunk * static_cast<std::size_t>(output->bits / 8);
  pa_buffer_attr buffering{};
  buffering.maxlength = static_cast<uint32_t>(-1);
  // Aims at four chunks queued in the server, refilled a chunk at a time. With 256 frames of
  // 16-bit stereo a chunk is 1024 bytes and the target 4096. The fields set to -1 leave the choice
  // to the server.
  buffering.tlength = static_cast<uint32_t>(chunkBytes * 4);
  buffering.prebuf = static_cast<uint32_t>(-1);
  buffering.minreq = static_cast<uint32_t>(chunkBytes);
  buffering.fragsize = static_cast<uint32_t>(-1);

  int error = 0;
  // Connecting may block for long, so it happens without the mutex; KitLoadDriver can then give up
  // waiting on time.
  pa_simple* stream = Pulse().pa_simple_new(nullptr, "Lantern Reader", PA_STREAM_PLAYBACK, nullptr,
                                            "Background music", &spec, nullptr, &buffering, &error);
  std::vector<int16_t> samples(samplesPerChunk);
  std::vector<uint8_t> eightBit(samplesPerChunk);
  {
    std::unique_lock lock(output->mutex);
    output->link = stream != nullptr ? Link::Ready : Link::Failed;
    output->changed.notify_all();
  }
  while (stream != nullptr) {
    {
      std::unique_lock lock(output->mutex);
      // Testing the flags in the predicate means a quit or start set before the wait begins is not
      // missed.
      output->changed.wait(lock, [&] { return output->quit || output->mixing; });
      if (output->quit) break;
      RenderChunk(*output, samples);
    }
    // The mutex is released by now: the write blocks while the server's buffer is full, and the
    // kit's calls must not wait for that.
    const void* bytes = InCardFormat(*output, samples, eightBit);
    if (Pulse().pa_simple_write(stream, bytes, chunkBytes, &error) < 0) {
      // The server has gone away: the music ends here.
      std::unique_lock lock(output->mutex);
      output->link = Link::Failed;
      break;
    }
  }
  if (stream != nullptr) Pulse().pa_simple_free(stream);
  std::unique_lock lock(output->mutex);
  // Reached after a failed connection as well, and after the stream is freed, so a join that
  // follows this flag is short.
  output->ended = true;
  output->changed.notify_all();
}

}  // namespace

PulseSoundKit::PulseSoundKit(DosFiles& files) : files_(files) {}

// Silences the song, ends the thread, then frees what it used. Each step does nothing when no
// driver is loaded, so the kit may be destroyed in any state.
PulseSoundKit::~PulseSoundKit() {
  KitStopSong();
  KitStopMixing();
  KitFreeSong();
  KitFreeDriver();
}

int PulseSoundKit::KitLoadDriver(std::string_view fileName, uint64_t offset,
                                 const DriverSettings& settings) {
  // A driver already loaded stays in use and the new arguments are ignored; KitFreeDriver must
  // come first to change it.
  if (output_) return driver_error::kNone;

  std::string hostPath;
  if (files_.Resolve(fileName, hostPath) != dos_error::kNone) return driver_error::kReadFailure;
  const int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return driver_error::kReadFailure;
  std::string bytes(kDescriptorReadSize, '\0');
  ssize_t got = 0;
  do {
    got = ::pread(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  ::close(descriptor);
  if (got <= 0) return driver_error::kReadFailure;
  // Near the end of the file fewer bytes arrive than asked for, and only those are decoded.
  bytes.resize(static_cast<std::size_t>(got));
  const std::optional<SoundDriverDescriptor> driver = DecodeSoundDriver(bytes);
  if (!driver) return driver_error::kBadIdentification;
  // Without the library the sound server cannot be reached.
  if (LoadPulse() == nullptr) return driver_error::kNoResponse;

  auto output = std::make_shared<Output>();
  // The lower of the card's rate and the setting wins: a 44100 Hz card with a setting of 22 runs
  // at 22000. A setting of 3 would give 3000, below the floor of 4000, so the card's own rate is
  // used.
  output->rate = std::min(driver->rate, settings.mixRateKhz * 1000);
  if (output->rate < 4000) output->rate = driver->rate;
  output->bits = driver->bits;
  output->channels = driver->channels;
  const int frameBytes = driver->channels * driver->bits / 8;
  // The decoder admits only 8 or 16 bits and 1 or 2 channels, so frameBytes is 1, 2 or 4 and never
  // zero. A 4096-byte buffer in 16-bit stereo makes 1024 frames; small buffers are raised to 256.
  output->chunkFrames = static_cast<std::size_t>(std::max(settings.bufferBytes / frameBytes, 256));

  // The format fields are read by the thread without the mutex, so they must be complete before
  // this line and unchanged after it.
  audioThread_ = std::thread(AudioThread, output);
  std::unique_lock lock(output->mutex);
  const bool answered = output->changed.wait_for(lock, kConnectWait,
                                                 [&] { return output->link != Link::Connecting; });
  if (answered && output->link == Link::Ready) {
    // Set only for a connected stream, so the other methods can take a null output_ as "no
    // driver". Moving the pointer leaves the locked mutex where it is.
    output_ = std::move(output);
    return driver_error::kNone;
  }
  // A thread that connects after the wait ran out finds this flag and leaves, instead of sleeping
  // for good.
  output->quit = true;
  output->changed.notify_all();
  // The thread needs the mutex to finish, so joining it with the lock held would hang.
  lock.unlock();
  if (answered) {
    audioThread_.join();
  } else {
    audioThread_.detach();  // the server never answered; the thread ends when it does
  }
  return driver_error::kNoResponse;
}

int PulseSoundKit::KitLoadSong(FileHandle handle, uint64_t offset, bool /*emsPresent*/,
                               SongHeaderRecord& header) {
  uint64_t length = 0;
  if (files_.Length(handle, length) != dos_error::kNone) return song_error::kCorrupt;
  // Must come before the size check: with an offset past the end, the unsigned subtraction would
  // wrap to a huge length.
  if (offset >= length) return song_error::kUnknownType;
  if (length - offset > kLargestSong) return song_error::kNoMemory;
  // Without the decoder no song can be read.
  if (LoadOpenMpt() == nullptr) return song_error::kUnknownType;

  std::vector<char> data;
  try {
    data.resize(static_cast<std::size_t>(length - offset));
  } catch (const std::bad_alloc&) {
    return song_error::kNoMemory;
  }
  std::size_t got = 0;
  if (files_.Read(handle, offset, data.data(), data.size(), got) != dos_error::kNone) {
    return song_error::kCorrupt;
  }
  // Drops the unread tail so that the decoder sees only bytes that came from the file.
  data.resize(got);

  const int probe = OpenMpt().openmpt_probe_file_header(
      OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data.data(), data.size(), data.size(),
      OpenMpt().openmpt_log_func_silent, nullptr, KeepOpenMptError, nullptr, nullptr, nullptr);
  if (probe != OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS) return song_error::kUnknownType;

  int error = OPENMPT_ERROR_OK;
  openmpt_module* module = OpenMpt().openmpt_module_create_from_memory2(
      data.data(), data.size(), OpenMpt().openmpt_log_func_silent, nullptr, KeepOpenMptError,
      nullptr, &error, nullptr, nullptr);
  if (module == nullptr) {
    return error == OPENMPT_ERROR_OUT_OF_MEMORY ? song_error::kNoMemory : song_error::kCorrupt;
  }
  OpenMpt().openmpt_module_set_repeat_count(module, -1);  // the song starts again at its end

  // A song that is not GDM gets a header of zeros, with only the channel map filled in below.
  header.bytes.fill(0);
  // The size test comes first because both the signature comparison and the copy rely on that many
  // bytes being there.
  const bool gdm = data.size() >= SongHeaderRecord::kSize &&
                   std::string_view(data.data(), kGdmSignature.size()) == kGdmSignature;
  if (gdm) std::memcpy(header.bytes.data(), data.data(), SongHeaderRecord::kSize);
  // Kept within the map, since the count comes from the song. With 4 channels, entries 0 to 3 are
  // in use and the rest are marked unused.
  const auto used =
      static_cast<std::size_t>(std::clamp(OpenMpt().openmpt_module_get_num_channels(module), 0,
                                          static_cast<int>(SongHeaderRecord::kChannelMapSize)));
  for (std::size_t channel = 0; channel < SongHeaderRecord::kChannelMapSize; ++channel) {
    uint8_t& pan = header.bytes[SongHeaderRecord::kChannelMapAt + channel];
    if (channel >= used) {
      // A GDM song keeps its own pans from 0 to 16. Larger values, and the zeros of other formats,
      // are replaced by the middle.
      pan = SongHeaderRecord::kUnusedChannel;
    } else if (!gdm || pan > 16) {
      pan = 8;  // the middle
    }
  }

  if (output_) {
    // The swap is done under the mutex because the audio thread may be rendering the old song.
    // Without a driver the module has served only to check the song and fill the header.
    std::unique_lock lock(output_->mutex);
    if (output_->module != nullptr) OpenMpt().openmpt_module_destroy(output_->module);
    output_->module = module;
  } else {
    OpenMpt().openmpt_module_destroy(module);
  }
  return song_error::kNone;
}

void PulseSoundKit::KitStartMixing(int /*channels*/, int /*flags*/) {
  // libopenmpt mixes every channel the song has; the count needs no setting here.
  if (!output_) return;
  std::unique_lock lock(output_->mutex);
  // From here the thread writes chunks, silent ones until a song is loaded and started.
  output_->mixing = true;
  output_->changed.notify_all();
}

void PulseSoundKit::KitStartSong() {
  if (!output_) return;
  std::unique_lock lock(output_->mutex);
  // Needs no notification: the thread looks at this flag for each chunk it renders.
  output_->playing = true;
}

void PulseSoundKit::KitStopSong() {
  if (!output_) return;
  std::unique_lock lock(output_->mutex);
  // The module is kept and no longer read, so KitStartSong continues from the same place. Chunks
  // already queued are still heard.
  output_->playing = false;
}

void PulseSoundKit::KitStopMixing() {
  if (!output_) return;
  {
    // The lock has its own scope because EndAudioThread takes the same mutex. The thread ends here
    // for good; mixing again takes KitFreeDriver and a new KitLoadDriver.
    std::unique_lock lock(output_->mutex);
    output_->mixing = false;
  }
  EndAudioThread();
}

void PulseSoundKit::EndAudioThread() {
  // Makes a second call harmless, as when KitFreeDriver follows KitStopMixing. A joinable thread
  // also means output_ is set, since KitLoadDriver joins or detaches the thread when it fails.
  if (!audioThread_.joinable()) return;
  std::unique_lock lock(output_->mutex);
  output_->quit = true;
  output_->changed.notify_all();
  // The wait releases the mutex, which the thread needs to see quit and to set ended.
  const bool ended = output_->changed.wait_for(lock, kStopWait, [&] { return output_->ended; });
  lock.unlock();
  if (ended) {
    audioThread_.join();
  } else {
    audioThread_.detach();  // stuck in a write to a stalled server; it holds its own output
  }
}

void PulseSoundKit::KitFreeSong() {
  if (!output_) return;
  std::unique_lock lock(output_->mutex);
  if (output_->module != nullptr) OpenMpt().openmpt_module_destroy(output_->module);
  // Null makes RenderChunk give silence and keeps the module from being destroyed twice.
  output_->module = nullptr;
}

void PulseSoundKit::KitFreeDriver() {
  if (!output_) return;
  EndAudioThread();
  // After a join this destroys the output; after a detach the thread still holds it. KitLoadDriver
  // can then load a driver afresh.
  output_.reset();
}

}  // namespace quill::platform
