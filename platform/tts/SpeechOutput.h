#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::tts {

// Where synthesised speech goes: mono 16-bit samples. open and close run on the main
// thread, with no worker running; play and clear on the speech worker.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    // False when nothing could be heard (no audio device): the worker then synthesises
    // nothing until the next open.
    virtual bool open() = 0;
    // sampleRate in Hz, as the synthesiser gives it.
    virtual void play(const std::int16_t* samples, std::size_t count, int sampleRate) = 0;
    // Drops what was played but not yet heard: a stopped utterance goes silent at once.
    virtual void clear() = 0;
    virtual void close() = 0;
};

// The speakers: SDL audio on a device of its own (beside engine::Sound's), queued from
// the worker; SDL converts to the device's format, and a stream resamples a rate other
// than the one the device was opened at.
class SdlSpeechOutput final : public SpeechOutput {
public:
    static constexpr int kRate = 22050; // espeak-ng's rate for its own voices
    SdlSpeechOutput();
    ~SdlSpeechOutput() override;
    bool open() override;
    void play(const std::int16_t* samples, std::size_t count, int sampleRate) override;
    void clear() override;
    void close() override;

private:
    struct Resampler;
    std::uint32_t m_device = 0;
    bool m_subsystem = false;
    std::unique_ptr<Resampler> m_resampler; // worker only
};

// Speech into a buffer, as a device would hear it: play appends, clear empties what is
// held. For the tests and for anyone who wants the samples; any thread may read it.
class SpeechCapture final : public SpeechOutput {
public:
    bool open() override { return true; }
    void play(const std::int16_t* samples, std::size_t count, int sampleRate) override;
    void clear() override;
    void close() override {}

    [[nodiscard]] std::vector<std::int16_t> samples() const;
    [[nodiscard]] int sampleRate() const;
    [[nodiscard]] int clears() const;
    void reset();

private:
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    int m_rate = 0;
    int m_clears = 0;
};

} // namespace platform::tts
