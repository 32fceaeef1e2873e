// Writes the speaker test's sound: three rising notes, each swelling and fading, as raw 48 kHz 16-bit
// little-endian stereo PCM. Usage: soundtone <output file>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    constexpr int kRate = 48000;
    constexpr double kNoteSeconds = 0.6;
    const double notes[] = { 523.25, 659.25, 783.99 };
    const double pi = std::acos(-1.0);
    const int perNote = int(kRate * kNoteSeconds);
    for (double frequency : notes) {
        for (int i = 0; i < perNote; ++i) {
            const double t = double(i) / kRate;
            // A quick swell and a long fade, so the level moves while it plays.
            const double envelope = std::min(1.0, t / 0.03) * std::exp(-3.0 * t);
            const double sample = 0.7 * envelope * std::sin(2 * pi * frequency * t);
            const int16_t value = int16_t(std::lround(sample * 32767));
            const uint8_t bytes[4] = { uint8_t(value & 0xff), uint8_t((value >> 8) & 0xff), uint8_t(value & 0xff),
                uint8_t((value >> 8) & 0xff) };
            std::fwrite(bytes, 1, sizeof bytes, out);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
