/*
 * Fills an uninitialized array through OpenSSL, returning it only on success; a zero count skips
 * the call.
 */
#include "platform/secure_random.h"

#include <openssl/rand.h>

#include <stdexcept>

QByteArray SecureRandom::bytes(int count)
{
    QByteArray random(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), count) != 1)
        throw std::runtime_error("the secure random source failed");
    return random;
}
