#pragma once
// Everything a caller needs to make requests: the client, its failures, the factory, the picture
// download with its recovery rules and the reply-to-lines decoder.
#include "common/HttpClient.h"
#include "common/HttpCreate.h"
#include "common/HttpErrors.h"
#include "common/HttpGet.h"
#include "common/HttpReplyLines.h"
