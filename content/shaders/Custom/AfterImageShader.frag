#version 300 es
// Custom/AfterImageShader: tint plus rim, multiplied by "_Alpha" (0 hides the ghost entirely).
precision mediump float;

in vec3 v_normal;
in vec3 v_toCamera;

uniform vec4 _Color;
uniform float _Alpha;

out vec4 fragColor;

void main() {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(v_toCamera);
    float rim = 1.0 - clamp(abs(dot(n, v)), 0.0, 1.0);
    vec3 rgb = _Color.rgb * (0.6 + 0.4 * rim) + vec3(0.25) * rim * rim;
    fragColor = vec4(rgb, _Color.a * _Alpha * (0.55 + 0.45 * rim));
}
