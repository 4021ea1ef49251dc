in vec3 v_Dir;
uniform vec4 u_SkyColor;
uniform vec4 u_HorizonColor;
uniform vec4 u_GroundColor;
uniform vec4 u_Tint;
uniform float u_Exposure;
uniform sampler2D u_MainTex;
out vec4 o_Color;

void main() {
    vec3 d = normalize(v_Dir);
    float exposure = u_Exposure > 0.0 ? u_Exposure : 1.0;
#ifdef PANORAMIC
    float u = atan(d.x, d.z) / 6.2831853 + 0.5;
    float v = asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    vec3 c = texture(u_MainTex, vec2(u, v)).rgb * u_Tint.rgb * 2.0;
#else
    vec3 c = d.y >= 0.0 ? mix(u_HorizonColor.rgb, u_SkyColor.rgb, pow(d.y, 0.6))
                        : mix(u_HorizonColor.rgb, u_GroundColor.rgb, pow(-d.y, 0.4));
#endif
    o_Color = vec4(c * exposure, 1.0);
}
