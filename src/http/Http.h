#pragma once
// Everything a caller needs to make requests: the client, its failures, the factory, the picture
// download with its recovery rules and the reply-to-lines decoder.
#include "http/HttpClient.h"
#include "http/HttpCreate.h"
#include "http/HttpErrors.h"
#include "http/HttpGet.h"
#include "http/HttpReplyLines.h"
