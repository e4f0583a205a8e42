#pragma once
#include <memory>
#include <string>

namespace engine {

// A sound file under assets/ and its length. The audio backend fills in the samples it needs.
struct AudioClip {
    std::string name;
    std::string file;             // path below assets/
    float length = 0.0f;          // seconds; read from the file when loaded
    void* backendData = nullptr;  // owned by the audio backend
};

using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace engine
