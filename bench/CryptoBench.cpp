// AES-256-ECB + Base64 throughput on a save-sized text, in bytes per second of plain text,
// to be set beside `openssl speed -evp aes-256-ecb -bytes 65536`. Built as its own program
// (quox-bench-crypto), so that the heap left by other benchmarks does not move its figures.
// The kept key (AesEcbKey, as the save cipher uses it) is measured beside the one-shot
// functions, and the vector Base64 encoder beside the plain one.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Crypto.h"

namespace {

const std::string BenchKey = "0123456789abcdef0123456789abcdef";

// 64 KiB of JSON-like text with Chinese in it, like a large player record.
const std::string& SaveText() {
    static const std::string text = [] {
        std::string s;
        const std::string row =
            "{\"Time\":\"2026-01-01\",\"Rmb\":0.3,\"RedPocketType\":3,\"备注\":\"红包\"},";
        while (s.size() < 64 * 1024) {
            s += row;
        }
        s.resize(64 * 1024);
        return s;
    }();
    return text;
}

void BM_AesEcbEncrypt(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        auto cipher = quox::crypto::AesEcbEncrypt(BenchKey, text);
        benchmark::DoNotOptimize(cipher);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AesEcbEncrypt);

// The save path: a kept key writing into a reused text.
void BM_AesEcbEncryptBase64(benchmark::State& state) {
    const std::string& text = SaveText();
    quox::crypto::AesEcbKey key(BenchKey);
    std::string encoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key.EncryptBase64(text, encoded));
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AesEcbEncryptBase64);

// The one-shot functions: a new context and new texts on every call.
void BM_AesEcbEncryptBase64_OneShot(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string encoded =
            quox::crypto::Base64Encode(*quox::crypto::AesEcbEncrypt(BenchKey, text));
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AesEcbEncryptBase64_OneShot);

void BM_Base64AesEcbDecrypt_KeptKey(benchmark::State& state) {
    const std::string& text = SaveText();
    quox::crypto::AesEcbKey key(BenchKey);
    std::string encoded;
    key.EncryptBase64(text, encoded);
    std::string plain;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key.DecryptBase64(encoded, plain));
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64AesEcbDecrypt_KeptKey);

void BM_Base64AesEcbDecrypt(benchmark::State& state) {
    const std::string& text = SaveText();
    const std::string encoded =
        quox::crypto::Base64Encode(*quox::crypto::AesEcbEncrypt(BenchKey, text));
    for (auto _ : state) {
        auto plain = quox::crypto::AesEcbDecrypt(BenchKey, *quox::crypto::Base64Decode(encoded));
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64AesEcbDecrypt);

void BM_Base64Encode(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string encoded = quox::crypto::Base64Encode(text);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Encode);

// The plain encoder alone, into a reused text.
void BM_Base64Encode_Scalar(benchmark::State& state) {
    const std::string& text = SaveText();
    std::string encoded((text.size() + 2) / 3 * 4, '\0');
    for (auto _ : state) {
        quox::crypto::Base64EncodeScalar(reinterpret_cast<const unsigned char*>(text.data()),
                                         text.size(), encoded.data());
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Encode_Scalar);

void BM_Base64Encode_Vector(benchmark::State& state) {
    const std::string& text = SaveText();
    std::string encoded((text.size() + 2) / 3 * 4, '\0');
    for (auto _ : state) {
        quox::crypto::Base64EncodeVector(reinterpret_cast<const unsigned char*>(text.data()),
                                         text.size(), encoded.data());
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["avx2"] = quox::crypto::Base64VectorAvailable() ? 1 : 0;
}
BENCHMARK(BM_Base64Encode_Vector);

void BM_Base64Decode(benchmark::State& state) {
    const std::string encoded = quox::crypto::Base64Encode(SaveText());
    for (auto _ : state) {
        auto plain = quox::crypto::Base64Decode(encoded);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(SaveText().size()));
}
BENCHMARK(BM_Base64Decode);

void BM_Md5Hex(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string digest = quox::crypto::Md5Hex(text);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Md5Hex);

}  // namespace
