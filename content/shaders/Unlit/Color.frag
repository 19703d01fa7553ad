#version 300 es
// A flat colour.
//! property _Color 1 1 1 1
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
