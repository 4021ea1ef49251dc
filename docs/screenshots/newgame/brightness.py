#!/usr/bin/env python3
"""Mean and peak luminance (0..255) of PNG screenshots, plain Python only:
python3 brightness.py 'shot_*.png'"""
import sys, zlib, struct, glob
def read_png(path):
    d=open(path,'rb').read(); assert d[:8]==b'\x89PNG\r\n\x1a\n'
    i=8; idat=b''; w=h=0
    while i<len(d):
        n,=struct.unpack('>I',d[i:i+4]); t=d[i+4:i+8]; c=d[i+8:i+8+n]; i+=12+n
        if t==b'IHDR': w,h,bd,ct,_,_,il=struct.unpack('>IIBBBBB',c); assert bd==8 and il==0; ch={2:3,6:4,0:1}[ct]
        elif t==b'IDAT': idat+=c
    raw=zlib.decompress(idat); stride=w*ch; out=bytearray(); prev=bytearray(stride); p=0
    for y in range(h):
        f=raw[p]; line=bytearray(raw[p+1:p+1+stride]); p+=1+stride
        for x in range(stride):
            a=line[x-ch] if x>=ch else 0; b=prev[x]; cc=prev[x-ch] if x>=ch else 0
            if f==1: line[x]=(line[x]+a)&255
            elif f==2: line[x]=(line[x]+b)&255
            elif f==3: line[x]=(line[x]+(a+b)//2)&255
            elif f==4:
                pa=abs(b-cc); pb=abs(a-cc); pc=abs(a+b-2*cc)
                pr=a if pa<=pb and pa<=pc else (b if pb<=pc else cc); line[x]=(line[x]+pr)&255
        out+=line; prev=line
    return w,h,ch,out
for path in sorted(glob.glob(sys.argv[1])):
    w,h,ch,px=read_png(path)
    step=4
    tot=0; n=0; mx=0
    for y in range(0,h,step):
        row=y*w*ch
        for x in range(0,w,step):
            o=row+x*ch; l=0.2126*px[o]+0.7152*px[o+1]+0.0722*px[o+2]; tot+=l; n+=1; mx=max(mx,l)
    print(f'{path.split("/")[-1]} mean={tot/n:6.2f} max={mx:6.1f}')
