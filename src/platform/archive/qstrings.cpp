#include "platform/archive/qstrings.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "platform/base/bytes.h"
#include "platform/base/code_page.h"
#include "platform/base/text.h"

namespace virmo::archive::qstrings {
namespace {

// An enciphered file: the mark, a random nonce, the content under AES-256-GCM, and the tag.
constexpr std::string_view file_mark{"\0QSTRINGS1", 10};
constexpr int nonce_size = 12, tag_size = 16;

constexpr std::size_t rounds = 8;

enum class Direction { decipher, encipher };

const unsigned char* raw(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

unsigned char* writable(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

void require(bool succeeded) {
    if (!succeeded) fail(Errc::unsupported, "The cipher is not available");
}

std::string hmac(std::string_view key, std::string_view message) {
    std::string digest(32, '\0');
    require(HMAC(EVP_sha256(), key.empty() ? "" : key.data(), static_cast<int>(key.size()), raw(message),
                 message.size(), writable(digest), nullptr) != nullptr);
    return digest;
}

std::u32string visible_characters() {
    constexpr std::string_view invisible = "\x7F\x81\x83\x88\x90\x98\xA0\xAD";
    std::u32string characters;
    for (int code = '!'; code <= 0xFF; ++code) {
        const auto byte = static_cast<char>(code);
        if (invisible.find(byte) == std::string_view::npos) characters += CodePage::windows().character(byte);
    }
    return characters;
}

/// A Feistel network over digits of any radix: each step shifts one digit by a keyed hash of all the others,
/// so the steps can be undone from the last to the first.
void shuffle(std::string& digits, unsigned radix, std::string_view key, Direction direction) {
    const bool forward = direction == Direction::encipher;
    const std::size_t steps = rounds * digits.size();
    for (std::size_t done = 0; done < steps; ++done) {
        const std::size_t step = forward ? done : steps - 1 - done;
        char& digit = digits[step % digits.size()];
        const unsigned value = static_cast<unsigned char>(std::exchange(digit, '\0'));
        const unsigned shift =
            load_le<std::uint32_t>(hmac(key, fmt::format("text {} {}", step, digits)).data()) % radix;
        digit = static_cast<char>((value + (forward ? shift : radix - shift)) % radix);
    }
}

std::string convert_text(std::string_view source, std::string_view key, Direction direction) {
    const std::u32string alphabet = visible_characters();
    std::u32string characters;
    while (!source.empty()) characters += text::take_character(source);

    std::string digits;
    for (const char32_t character : characters) {
        if (const std::size_t digit = alphabet.find(character); digit != std::u32string::npos)
            digits += static_cast<char>(digit);
    }
    shuffle(digits, alphabet.size(), key, direction);

    std::string result;
    auto digit = digits.begin();
    for (const char32_t character : characters) {
        const bool visible = alphabet.find(character) != std::u32string::npos;
        text::append_character(result, visible ? alphabet[static_cast<unsigned char>(*digit++)] : character);
    }
    return result;
}

/// Converts `content` in place. Enciphering fills `tag`; deciphering is false when the tag does not match.
bool convert_content(std::string& content, std::string& tag, std::string_view nonce, std::string_view key,
                     Direction direction) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    EVP_CIPHER_CTX* cipher = owner.get();
    const bool forward = direction == Direction::encipher;
    int size = static_cast<int>(content.size());
    require(cipher != nullptr && EVP_CipherInit_ex(cipher, EVP_aes_256_gcm(), nullptr, raw(hmac(key, "file")),
                                                   raw(nonce), forward ? 1 : 0) == 1);
    require(EVP_CipherUpdate(cipher, writable(content), &size, raw(content), size) == 1);

    if (!forward) require(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_SET_TAG, tag_size, tag.data()) == 1);
    if (EVP_CipherFinal_ex(cipher, writable(content), &size) != 1) return false;
    if (forward) require(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_GET_TAG, tag_size, tag.data()) == 1);
    return true;
}

}  // namespace

std::string q_encrypt(std::string_view text, std::string_view key) {
    return convert_text(text, key, Direction::encipher);
}

std::string q_decrypt(std::string_view text, std::string_view key) {
    return convert_text(text, key, Direction::decipher);
}

void q_fencrypt(const host::Files& files, std::string_view path, std::string_view key) {
    std::string content = files.read(path);
    if (content.starts_with(file_mark)) return;

    std::string nonce(nonce_size, '\0');
    std::string tag(tag_size, '\0');
    require(RAND_bytes(writable(nonce), nonce_size) == 1);
    require(convert_content(content, tag, nonce, key, Direction::encipher));
    files.write(path, std::string(file_mark) + nonce + content + tag);
}

void q_fdecrypt(const host::Files& files, std::string_view path, std::string_view key) {
    const std::string bytes = files.read(path);
    if (!bytes.starts_with(file_mark)) return;

    ByteReader reader(std::string_view(bytes).substr(file_mark.size()), files.full(path));
    const std::string_view nonce = reader.take(nonce_size);
    std::string content(
        reader.take(reader.remaining() - std::min<std::size_t>(reader.remaining(), tag_size)));
    std::string tag(reader.take(tag_size));
    if (!convert_content(content, tag, nonce, key, Direction::decipher))
        fail(Errc::damaged_file, "{} is damaged or was enciphered with another key", files.full(path));
    files.write(path, content);
}

}  // namespace virmo::archive::qstrings
