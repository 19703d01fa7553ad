#version 300 es
// Ghost copies: the colour with a bright rim, faded by _Alpha.
//! queue 3000
//! blend alpha
//! zwrite off
//! property _Color 1 1 1 1
//! property _Alpha 1
precision mediump float;
in vec3 v_normal;
in vec3 v_toCamera;
uniform vec4 _Color;
uniform float _Alpha;
out vec4 fragColor;
void main() {
    float facing = abs(dot(normalize(v_normal), normalize(v_toCamera)));
    float rim = pow(1.0 - facing, 2.0);
    vec3 c = mix(_Color.rgb, vec3(1.0), rim * 0.6);
    fragColor = vec4(c, _Color.a * _Alpha * (0.35 + 0.65 * rim));
}
