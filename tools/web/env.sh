# Sourced by the web scripts: the environment Debian's emscripten needs on this machine.
# emcc runs on node; a node that is not Debian's finds Debian's node modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
