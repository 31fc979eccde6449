/*
 * Checks or opens the input's file by handing its path and demuxer to the decoder.
 */
#include "sound/SoundFileIn.h"

bool TSoundFileIn::Valid() const {
    return !FFileName.isEmpty() && SoundFileDecodes(FFileName, FFormat);
}

std::unique_ptr<TSoundDecoder> TSoundFileIn::Open() const {
    return std::make_unique<TSoundDecoder>(FFileName, FFormat, FLoop);
}
