#include "widgets/mix_banners/new_mix_attention.h"

NewMixAttention& NewMixAttention::instance()
{
    static auto* const attention = new NewMixAttention();
    return *attention;
}

int NewMixAttention::request()
{
    ++_counter;
    emit counterChanged(_counter);
    return _counter;
}
