/*
 * Turns WAV and Ogg Vorbis bytes into float samples and adds the playing voices to an interleaved
 * stereo buffer. Sync pairs each voice of the model with a track kept from the call before, so the
 * track's cursor and last mixed volume carry over. Mix then moves the cursors on by what it wrote
 * and drops tracks that have played out. Both work on the same voices_ list without a lock of
 * their own. Decoded samples are shared through cache_, keyed by clip pointer.
 */
#include "frontend/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
extern "C" {
#include <stb_vorbis.h>
}

#include "platform/audio/Audio.h"

namespace frontend {

namespace {
constexpr double kMatchTolerance = 0.25;  // seconds between where a voice was expected and where it is
constexpr double kNaturalEnd = 0.15;      // a voice gone this close to its end finished by itself

// Little-endian, so bytes 10 02 00 00 (hex) give 0x210. The caller must have checked that at + 4
// stays inside b.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}
}  // namespace

// Walks the chunks and returns at the first "data" chunk. The "fmt " chunk has to come before it:
// until then channels and rate are 0 and the data is refused.
std::optional<Samples> DecodeWav(const std::string& b, std::string* error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    Fail(error, "not a WAV file");
    return std::nullopt;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = U32(b, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body <= b.size(), so this subtraction cannot wrap, whatever size
    // the chunk claims.
    if (size > b.size() - body) {
      Fail(error, "damaged WAV file (a chunk runs past the end)");
      return std::nullopt;
    }
    if (id == "fmt " && size >= 16) {
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: the sub-format
    } else if (id == "data") {
      if (channels < 1 || channels > 2 || rate < 1000 || rate > 384000) {
        Fail(error, "unsupported WAV layout (mono or stereo, 1-384 kHz)");
        return std::nullopt;
      }
      const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool flt = format == 3 && bits == 32;
      if (!pcm && !flt) {
        Fail(error, "unsupported WAV sample format");
        return std::nullopt;
      }
      const std::size_t width = static_cast<std::size_t>(bits / 8);
      Samples s;
      s.rate = rate;
      s.channels = channels;
      // Rounds down to whole frames: 10 bytes of 16-bit stereo give 10 / 2 / 2 * 2 = 4 samples,
      // and the last 2 bytes are ignored.
      const std::size_t count = size / width / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
      s.data.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = body + i * width;
        float v = 0;
        if (flt) {
          const std::uint32_t u = U32(b, p);
          std::memcpy(&v, &u, 4);
          // A NaN would pass through the clamp below and spoil everything it is mixed with.
          if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
          // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0.
          v = (static_cast<float>(static_cast<unsigned char>(b[p])) - 128) / 128;
        } else if (bits == 16) {
          v = static_cast<float>(static_cast<std::int16_t>(U16(b, p))) / 32768;
        } else if (bits == 24) {
          // The three bytes go into the top of the word so that their sign bit becomes the word's;
          // the divisor is then the same as for 32 bits.
          const std::int32_t x =
              static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(b[p])) << 8 |
                                         static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + 1])) << 16 |
                                         static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + 2])) << 24));
          v = static_cast<float>(x) / 2147483648.0f;
        } else {
          v = static_cast<float>(static_cast<std::int32_t>(U32(b, p))) / 2147483648.0f;
        }
        s.data[i] = std::clamp(v, -1.0f, 1.0f);
      }
      return s;
    }
    // Chunks start at even offsets: a size of 5 is followed by one padding byte.
    at = body + size + (size & 1);
  }
  Fail(error, "damaged WAV file (no format or no data)");
  return std::nullopt;
}

std::optional<Samples> DecodeSound(const std::string& bytes, std::string* error) {
  if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    // stb_vorbis allocates out with malloc, so both paths below free it.
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames <= 0 || channels < 1 || channels > 2 || !out) {
      std::free(out);
      Fail(error, "damaged or unsupported Ogg Vorbis file");
      return std::nullopt;
    }
    Samples s;
    s.rate = rate;
    s.channels = channels;
    s.data.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.data.size(); ++i) s.data[i] = static_cast<float>(out[i]) / 32768;
    std::free(out);
    return s;
  }
  return DecodeWav(bytes, error);
}

Mixer::Mixer(int deviceRate, Loader loader) : rate_(deviceRate), loader_(std::move(loader)) {}

// A failed load is stored as null too, so the loader runs once per clip.
std::shared_ptr<const Samples> Mixer::SamplesOf(const engine::AudioClip* clip) {
  auto it = cache_.find(clip);
  if (it != cache_.end()) return it->second;
  auto s = loader_ ? loader_(*clip) : nullptr;
  cache_[clip] = s;
  return s;
}

void Mixer::Sync(const std::vector<ModelVoice>& model, double dt) {
  std::vector<bool> claimed(voices_.size(), false);
  std::vector<Track> next;
  for (const ModelVoice& m : model) {
    if (!m.clip) continue;
    std::size_t found = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      const Track& t = voices_[i];
      // A draining track is never matched: a sound started again gets a new track while the old
      // tail plays on.
      if (claimed[i] || t.draining || t.source != m.source || t.clip != m.clip || t.oneShot != m.oneShot) continue;
      // From 2.0 s with dt 0.1 and pitch 1.5 the voice is expected at 2.15 s. This tells apart two
      // voices of the same source and clip.
      double expected = t.modelPos + (t.paused ? 0 : dt * t.pitch);
      const double len = t.samples ? t.samples->seconds() : 0;
      if (t.loop && len > 0) expected = std::fmod(expected, len);
      double gap = std::abs(expected - m.position);
      // Measures the short way round the loop: in a 2 s clip, 1.95 and 0.05 are 0.1 apart, not
      // 1.9.
      if (t.loop && len > 0) gap = std::min(gap, len - gap);
      if (gap <= kMatchTolerance) {
        found = i;
        break;
      }
    }
    Track t;
    if (found < voices_.size()) {
      claimed[found] = true;
      t = voices_[found];
    } else {
      // The cursor starts at the model's position, and heard equals volume, so a new voice starts
      // without a ramp.
      t = Track{m.source, m.clip,     SamplesOf(m.clip), m.oneShot, m.loop,   m.paused,
                false,    m.position, m.position,        m.volume,  m.volume, m.pitch};
      if (!t.samples) continue;  // a clip that cannot be loaded plays nothing
    }
    // A matched track's cursor and heard stay as Mix left them; setting the cursor here would
    // replay what is already queued.
    t.modelPos = m.position;
    t.volume = m.volume;
    t.pitch = m.pitch;
    t.loop = m.loop;
    t.paused = m.paused;
    next.push_back(std::move(t));
  }
  // Voices the model dropped: stopped ones go now, finished ones play out their tails.
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (claimed[i]) continue;
    Track t = voices_[i];
    const double len = t.samples ? t.samples->seconds() : 0;
    // In a 3 s clip, a voice last seen at 2.85 with dt 0.05 and pitch 1 reaches 3.05 and drains;
    // one last seen at 1.0 was stopped and is dropped.
    if (t.draining || (!t.loop && t.modelPos + dt * t.pitch + kNaturalEnd >= len)) {
      t.draining = true;
      // Mix skips paused tracks, so a paused one would never reach its end and leave.
      t.paused = false;
      next.push_back(std::move(t));
    }
  }
  voices_ = std::move(next);
}

void Mixer::Resync() {
  for (Track& t : voices_) t.cursor = t.modelPos;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  for (Track& t : voices_) {
    if (t.paused || !t.samples || t.samples->data.empty()) continue;
    const Samples& s = *t.samples;
    const std::size_t n = s.data.size() / static_cast<std::size_t>(s.channels);
    // Source frames per output frame: 22050 Hz on a 44100 Hz device at pitch 1 gives 0.5. A
    // negative pitch counts as 0.
    const double step = static_cast<double>(s.rate) / rate_ * std::max(0.0f, t.pitch);
    double pos = t.cursor * s.rate;  // in source frames
    const float from = t.heard, to = t.volume;
    for (int f = 0; f < frames; ++f) {
      if (pos >= static_cast<double>(n)) {
        // Leaves pos at or past the end, which is how the removal below knows that a draining
        // track is done.
        if (!t.loop) break;
        pos = std::fmod(pos, static_cast<double>(n));
      }
      const std::size_t i0 = static_cast<std::size_t>(pos);
      // The last frame of a loop blends into frame 0; without a loop it blends with itself.
      const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (t.loop ? 0 : i0);
      const float k = static_cast<float>(pos - static_cast<double>(i0));
      // Over 4 frames from 0 to 1 the volumes are 0.25, 0.5, 0.75 and 1, so the next call starts
      // exactly where this one ended.
      const float vol = from + (to - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
      float l, r;
      if (s.channels == 1) {
        l = r = s.data[i0] + (s.data[i1] - s.data[i0]) * k;
      } else {
        l = s.data[i0 * 2] + (s.data[i1 * 2] - s.data[i0 * 2]) * k;
        r = s.data[i0 * 2 + 1] + (s.data[i1 * 2 + 1] - s.data[i0 * 2 + 1]) * k;
      }
      out[f * 2] += l * vol;
      out[f * 2 + 1] += r * vol;
      pos += step;
    }
    t.heard = to;
    t.cursor = pos / s.rate;
  }
  // Finished voices leave once they have played out.
  std::erase_if(voices_, [](const Track& t) { return t.draining && (!t.samples || t.cursor >= t.samples->seconds()); });
}

}  // namespace frontend
